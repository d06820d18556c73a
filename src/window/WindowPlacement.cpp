#include "window/WindowPlacement.h"

#include "window/WindowLog.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

WindowPlacement::WindowPlacement(QWidget* window, WindowServices& services)
    : QObject(window)
    , m_window(window)
    , m_services(services)
    , m_desktop(services.desktop())
    , m_compositorDecorates(services.compositorDecorates())
{
    setObjectName(QStringLiteral("placement"));
    // A caption bar for the live figures, but no buttons: the menu's Exit is the way out. Where the
    // window would be framed by Qt's own frame on Wayland, which has buttons whatever the window
    // asks, it has no frame and draws its caption itself; a compositor's title bar, asked for
    // through the decoration protocol, is the caption.
    if (drawsOwnCaption())
        window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    else
        // A thin border that offers no sizing, on Windows (elsewhere the hint means nothing).
        window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::MSWindowsFixedSizeDialogHint);
    // The screen the window is laid out for, known from the start: until the window exists, every
    // font measurement of its widgets would otherwise look for the screen under it anew.
    if (QScreen* primary = QGuiApplication::primaryScreen())
        window->setScreen(primary);
    // Where the compositor sizes the window, a first guess until it has.
    if (compositorPlaces())
        window->resize(m_services.screenArea().size());
    window->installEventFilter(this);
    m_moveBack.setSingleShot(true);
    m_moveBack.setInterval(300);
    connect(&m_moveBack, &QTimer::timeout, this, &WindowPlacement::moveBack);
    watchScreen();
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, [this] {
        watchScreen();
        screenChanged();
    });
}

void WindowPlacement::show()
{
    if (m_desktop != WindowServices::Desktop::Wayland)
        m_services.restrictFrame(m_window, compositorPlaces(), !compositorPlaces());
    // The window is first exposed once the window manager has placed it, or the compositor has
    // given it its size.
    m_window->winId();
    m_window->windowHandle()->installEventFilter(this);
    if (compositorPlaces()) {
        m_window->showMaximized();
        return;
    }
    m_window->show();
    // Without a window manager nothing else gives the window the input focus.
    m_window->activateWindow();
}

QSize WindowPlacement::room() const
{
    const QSize now = m_window->size();
    // Sized by the desktop against its wish, since it was laid out or before (a tiling window
    // manager's tile, which it may give again after floating it): that is the room it has now.
    if (m_kept.isValid() && (now != m_kept || m_forced))
        return now.grownBy(m_frame);
    if (compositorPlaces())
        return m_sized ? now : m_services.screenArea().size();
    return m_services.screenArea().size();
}

QRect WindowPlacement::screenArea() const
{
    return m_services.screenArea();
}

void WindowPlacement::keep(QSize size)
{
    if (compositorPlaces()) {
        // The size the compositor gave, kept once a text holds the grid (holdSize): before, a fixed
        // size would stand in the way of the compositor's next (Qt keeps a Wayland window within
        // its size hints, and a compositor may expose it before it maximises it).
        m_kept = m_window->size();
        return;
    }
    m_kept = size;
    m_window->setFixedSize(size);
    m_window->move(m_services.screenArea().topLeft());
}

void WindowPlacement::holdSize()
{
    // On Wayland, only a window the compositor has maximised: a tiling compositor (sway) sizes its
    // tiles whatever the window asks, and Qt keeps a Wayland window within its size hints, so a
    // window held at one size would be cut to a smaller tile without ever hearing of it.
    const bool maximised = m_window->windowState().testFlag(Qt::WindowMaximized);
    if (compositorPlaces() && m_sized && (maximised || m_desktop != WindowServices::Desktop::Wayland)) {
        m_kept = m_window->size();
        m_window->setFixedSize(m_kept);
    }
}

void WindowPlacement::setFrame(QMargins frame)
{
    if (compositorPlaces() || frame == m_frame)
        return;
    m_frame = frame;
    Q_EMIT roomChanged();
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window->windowHandle() && event->type() == QEvent::Expose) {
        if (!m_window->windowHandle()->isExposed())
            return false;
        if (compositorPlaces() && !m_sized) {
            m_sized = true;
            Q_EMIT roomChanged();
        } else if (!compositorPlaces()) {
            holdInPlace(false);
        }
        return false;
    }
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::Move:
        // The window manager's frame is known once it has placed the window.
        if (const QWindow* handle = m_window->windowHandle())
            setFrame(handle->frameMargins());
        if (!compositorPlaces())
            holdInPlace(true);
        break;
    case QEvent::Resize:
        if (m_sized || !compositorPlaces()) {
            if (m_kept.isValid() && m_window->size() != m_kept) {
                m_forced = true;
                Q_EMIT roomChanged();
            }
        }
        break;
    default:
        break;
    }
    return false;
}

void WindowPlacement::moveBack()
{
    // Where the window system has the window, not where Qt last asked for it: a window manager in
    // the middle of a drag ignores the request, which Qt takes as done (KWin's Meta+drag, slow).
    const QPoint home = m_services.screenArea().topLeft();
    const QPoint now = m_services.framePosition(m_window);
    if (m_window->size() != m_kept || now == home) {
        m_moveBackTries = 0;
        return;
    }
    qCDebug(lcWindow, "moved to %d,%d: back to %d,%d", now.x(), now.y(), home.x(), home.y());
    if (m_window->pos() != now)
        m_window->move(now);
    m_window->move(home);
    // Seen to again in a moment; a window manager that never lets go is not fought for ever.
    if (++m_moveBackTries < 20)
        m_moveBack.start();
}

bool WindowPlacement::movedWhole() const
{
    // Moved at the size it was laid out for: a window manager that resizes it as well (a tiling
    // one, tiling it) has a place of its own for it, which a move back would only fight.
    return m_window->size() == m_kept && m_window->pos() != m_services.screenArea().topLeft();
}

void WindowPlacement::holdInPlace(bool moved)
{
    // Standing where asked (or, at the latest, once the window manager has had its say about the
    // frame and the place), it may no longer be moved.
    if (!m_window->isVisible())
        return;
    if (m_placed) {
        if (moved && movedWhole()) {
            m_moveBackTries = 0;
            m_moveBack.start();
        }
        return;
    }
    if (m_window->pos() != m_services.screenArea().topLeft() && (!moved || ++m_moves <= 2))
        return;
    m_placed = true;
    m_services.restrictFrame(m_window, false, false);
}

void WindowPlacement::watchScreen()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Once per screen: the connection goes with the screen or with this object.
    connect(screen, &QScreen::availableGeometryChanged, this, &WindowPlacement::screenChanged, Qt::UniqueConnection);
}

void WindowPlacement::screenChanged()
{
    // The screen's room decides again.
    m_forced = false;
    // A compositor gives a maximised window the new size itself; asked to keep the old one, it
    // might not. Its resize then says so (the window has been exposed: no second expose comes).
    if (compositorPlaces() && m_sized) {
        m_window->setMinimumSize(0, 0);
        m_window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        m_window->showMaximized();
    }
    Q_EMIT roomChanged();
}
