#include "window/unix/UnixServices.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#ifdef CLAVORIN_HAVE_CANBERRA
#include <canberra.h>
#include <dlfcn.h>
#endif
#ifdef CLAVORIN_HAVE_WAYLAND
#include <cstring>
#include <wayland-client.h>
#endif
#ifdef CLAVORIN_HAVE_XCB
#include <QEvent>
#include <qguiapplication_platform.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <xcb/xcb.h>
#endif

std::unique_ptr<QtWindowServices> QtWindowServices::create()
{
    return std::make_unique<UnixServices>();
}

QString QtWindowServices::missingDisplay()
{
    // Without a display Qt aborts with a message about platform plugins; say what is missing.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return QStringLiteral("no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                              "Start it from a desktop session, or under Xvfb: xvfb-run -a clavorin");
    return {};
}

// libcanberra's functions, looked up when the sound server is first wanted.
struct UnixServices::Canberra {
#ifdef CLAVORIN_HAVE_CANBERRA
    decltype(&ca_context_create) create = nullptr;
    decltype(&ca_context_change_props) changeProps = nullptr;
    decltype(&ca_context_open) open = nullptr;
    decltype(&ca_context_play) play = nullptr;
    decltype(&ca_context_destroy) destroy = nullptr;
#endif
};

#ifdef CLAVORIN_HAVE_XCB
namespace {

xcb_connection_t* x11Connection()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return QGuiApplication::platformName() == QLatin1String("xcb") && x11 ? x11->connection() : nullptr;
}

quint32 internAtom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, quint16(std::strlen(name)), name), nullptr);
    const quint32 found = reply ? reply->atom : 0;
    std::free(reply);
    return found;
}

// MATE's window manager (marco 1.26) draws no title whose first character its title font lacks:
// "英文打字考试：..." leaves the caption bar blank, where "Clavorin 英文..." is drawn whole. A space
// before it is drawn as nothing and lets marco draw the rest. Asked of the window manager once.
bool titlesNeedLead(xcb_connection_t* connection)
{
    static std::optional<bool> needed;
    if (needed)
        return *needed;
    needed = false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const quint32 check = internAtom(connection, "_NET_SUPPORTING_WM_CHECK");
    const quint32 name = internAtom(connection, "_NET_WM_NAME");
    const quint32 utf8 = internAtom(connection, "UTF8_STRING");
    if (!check || !name || !utf8)
        return false;
    xcb_get_property_reply_t* owner = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
    if (owner && owner->format == 32 && xcb_get_property_value_length(owner) == 4) {
        const xcb_window_t manager = *static_cast<const xcb_window_t*>(xcb_get_property_value(owner));
        xcb_get_property_reply_t* reply =
            xcb_get_property_reply(connection, xcb_get_property(connection, 0, manager, name, utf8, 0, 64), nullptr);
        if (reply && reply->format == 8) {
            const QByteArray wm(static_cast<const char*>(xcb_get_property_value(reply)),
                                xcb_get_property_value_length(reply));
            // "Metacity (Marco)" as marco names itself.
            needed = wm.contains("Marco");
        }
        std::free(reply);
    }
    std::free(owner);
    return *needed;
}

QByteArray netWmName(xcb_connection_t* connection, const QString& title)
{
    if (!title.isEmpty() && title.front().unicode() > 0x7f && titlesNeedLead(connection))
        return (QLatin1Char(' ') + title).toUtf8();
    return title.toUtf8();
}

void setNetWmName(xcb_connection_t* connection, xcb_window_t window, const QByteArray& utf8)
{
    static const quint32 name = internAtom(connection, "_NET_WM_NAME");
    static const quint32 utf8String = internAtom(connection, "UTF8_STRING");
    if (!name || !utf8String)
        return;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, name, utf8String, 8, quint32(utf8.size()),
                        utf8.constData());
    xcb_flush(connection);
}

// The titles Qt sets (the window's, its boxes'), given their leading space where the window
// manager needs one: after Qt has written them, when they change and when a window is first shown.
class TitleLead : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::WindowTitleChange && event->type() != QEvent::Show)
            return false;
        auto* widget = qobject_cast<QWidget*>(object);
        if (!widget || !widget->isWindow() || !widget->testAttribute(Qt::WA_WState_Created))
            return false;
        const QString title = widget->windowTitle();
        if (title.isEmpty() || title.front().unicode() <= 0x7f)
            return false;
        if (xcb_connection_t* connection = x11Connection(); connection && titlesNeedLead(connection))
            setNetWmName(connection, xcb_window_t(widget->winId()), netWmName(connection, title));
        return false;
    }
};

}  // namespace
#endif

UnixServices::UnixServices()
{
#ifdef CLAVORIN_HAVE_XCB
    // The window manager is asked only once a title needs it.
    if (qApp && x11Connection())
        qApp->installEventFilter(new TitleLead(qApp));
#endif
}

UnixServices::~UnixServices()
{
    if (m_connecting.joinable())
        m_connecting.join();
#ifdef CLAVORIN_HAVE_CANBERRA
    if (m_soundReady)
        m_canberra->destroy(m_sound);
#endif
}

void UnixServices::prepareBeep()
{
#ifdef CLAVORIN_HAVE_CANBERRA
    if (m_canberra)
        return;
    m_canberra = std::make_unique<Canberra>();
    m_connecting = std::thread(&UnixServices::connectSound, this);
#endif
}

void UnixServices::connectSound()
{
#ifdef CLAVORIN_HAVE_CANBERRA
    // Loaded here rather than linked: its dozen libraries and its connection to the sound server
    // would otherwise weigh on the window's start, and on a window that never runs a test.
    void* library = dlopen("libcanberra.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return;
    Canberra& ca = *m_canberra;
    ca.create = reinterpret_cast<decltype(ca.create)>(dlsym(library, "ca_context_create"));
    ca.changeProps = reinterpret_cast<decltype(ca.changeProps)>(dlsym(library, "ca_context_change_props"));
    ca.open = reinterpret_cast<decltype(ca.open)>(dlsym(library, "ca_context_open"));
    ca.play = reinterpret_cast<decltype(ca.play)>(dlsym(library, "ca_context_play"));
    ca.destroy = reinterpret_cast<decltype(ca.destroy)>(dlsym(library, "ca_context_destroy"));
    if (!ca.create || !ca.changeProps || !ca.open || !ca.play || !ca.destroy || ca.create(&m_sound) != CA_SUCCESS) {
        m_sound = nullptr;
        return;
    }
    ca.changeProps(m_sound, CA_PROP_APPLICATION_NAME, "Clavorin", CA_PROP_APPLICATION_ID, "org.clavorin.clavorin",
                   CA_PROP_APPLICATION_ICON_NAME, "org.clavorin.clavorin", nullptr);
    if (ca.open(m_sound) != CA_SUCCESS) {
        ca.destroy(m_sound);
        m_sound = nullptr;
        return;
    }
    m_soundReady = true;
#endif
}

void UnixServices::playBeep()
{
#ifdef CLAVORIN_HAVE_CANBERRA
    // The desktop's event sound for the bell, played asynchronously by the sound server.
    // Until the sound server is reached (or where there is none), the X bell.
    if (m_soundReady &&
        m_canberra->play(m_sound, 0, CA_PROP_EVENT_ID, "bell", CA_PROP_EVENT_DESCRIPTION, "Wrong character",
                         CA_PROP_CANBERRA_CACHE_CONTROL, "permanent", nullptr) == CA_SUCCESS)
        return;
#endif
    QApplication::beep();
}

UnixServices::Desktop UnixServices::desktop()
{
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return Desktop::Wayland;
    // An X server that is a Wayland compositor's names its outputs after itself; and an X11
    // program in a Wayland session is one of its clients.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if ((screen && screen->name().startsWith(QLatin1String("XWAYLAND"))) ||
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return Desktop::XWayland;
    return Desktop::X11;
}

bool UnixServices::compositorDecorates()
{
#ifdef CLAVORIN_HAVE_WAYLAND
    if (desktop() != Desktop::Wayland)
        return false;
    // Qt asks the compositor for its title bars through the decoration protocol wherever the
    // compositor offers it; whether it does is in the compositor's list of globals, read here over
    // a connection of the program's own (Qt's is not public before 6.5).
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return false;
    bool offered = false;
    wl_registry* registry = wl_display_get_registry(display);
    static const wl_registry_listener listener = {
        [](void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
            if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0)
                *static_cast<bool*>(data) = true;
        },
        [](void*, wl_registry*, uint32_t) {},
    };
    wl_registry_add_listener(registry, &listener, &offered);
    wl_display_roundtrip(display);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return offered;
#else
    return false;
#endif
}

QPoint UnixServices::framePosition(QWidget* window)
{
#ifdef CLAVORIN_HAVE_XCB
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    const QWindow* handle = window->windowHandle();
    if (QGuiApplication::platformName() == QLatin1String("xcb") && x11 && x11->connection() && handle) {
        xcb_connection_t* connection = x11->connection();
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, xcb_window_t(window->winId()), root, 0, 0), nullptr);
        if (reply) {
            // The client area's top left in the X server's pixels; the frame around it in points.
            const qreal ratio = handle->devicePixelRatio();
            const QPoint client(qRound(reply->dst_x / ratio), qRound(reply->dst_y / ratio));
            std::free(reply);
            const QMargins frame = handle->frameMargins();
            return client - QPoint(frame.left(), frame.top());
        }
    }
#endif
    return QtWindowServices::framePosition(window);
}

bool UnixServices::writeCaption(QWidget* window, const QString& caption)
{
#ifdef CLAVORIN_HAVE_XCB
    xcb_connection_t* connection = x11Connection();
    if (!connection || !window->windowHandle())
        return false;
    setNetWmName(connection, xcb_window_t(window->winId()), netWmName(connection, caption));
    return true;
#else
    Q_UNUSED(window);
    Q_UNUSED(caption);
    return false;
#endif
}

void UnixServices::restrictFrame(QWidget* window, bool maximise, bool movable)
{
#ifdef CLAVORIN_HAVE_XCB
    // Qt asks for move and resize whenever a window has a caption; the window manager is told here
    // that it may do neither, nor minimise or close it, and that it draws only a caption bar and a
    // border (_MOTIF_WM_HINTS, which X11 window managers read).
    // Only on X11 itself: other platforms (offscreen, VNC) may answer for X11 without a connection.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !x11 || !x11->connection())
        return;
    xcb_connection_t* connection = x11->connection();
    const quint32 motifHints = internAtom(connection, "_MOTIF_WM_HINTS");
    if (!motifHints)
        return;
    enum : quint32 { Functions = 1, Decorations = 2, Move = 4, Maximise = 16, Border = 2, Title = 8 };
    const quint32 functions = (maximise ? quint32(Maximise) : 0u) | (movable ? quint32(Move) : 0u);
    const quint32 hints[5] = {Functions | Decorations, functions, Border | Title, 0, 0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), motifHints, motifHints, 32, 5,
                        hints);
    xcb_flush(connection);
#else
    Q_UNUSED(window);
    Q_UNUSED(maximise);
    Q_UNUSED(movable);
#endif
}
