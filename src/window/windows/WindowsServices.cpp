#include "window/windows/WindowsServices.h"

#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

#include <windows.h>

std::unique_ptr<QtWindowServices> QtWindowServices::create()
{
    return std::make_unique<WindowsServices>();
}

QString QtWindowServices::missingDisplay()
{
    return {};
}

WindowsServices::WindowsServices()
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

WindowsServices::~WindowsServices()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

void WindowsServices::playBeep()
{
    // The sound the user has chosen for the default beep, played asynchronously.
    MessageBeep(MB_OK);
}

QPoint WindowsServices::framePosition(QWidget* window)
{
    RECT outer{};
    const QWindow* handle = window->windowHandle();
    if (!handle || !GetWindowRect(reinterpret_cast<HWND>(window->winId()), &outer))
        return QtWindowServices::framePosition(window);
    const qreal ratio = handle->devicePixelRatio();
    return {qRound(outer.left / ratio), qRound(outer.top / ratio)};
}

void WindowsServices::restrictFrame(QWidget* window, bool maximise, bool movable)
{
    // The frame itself (a caption bar and a thin border, no system menu and no buttons) comes from
    // the window's flags; the frame's commands that would still move or size it are refused here.
    m_window = reinterpret_cast<void*>(window->winId());
    m_maximise = maximise;
    m_movable = movable;
}

bool WindowsServices::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result)
{
    if (eventType != "windows_generic_MSG")
        return false;
    const MSG* msg = static_cast<const MSG*>(message);
    if (!m_window || msg->hwnd != static_cast<HWND>(m_window))
        return false;
    switch (msg->message) {
    case WM_SYSCOMMAND: {
        // A drag of the caption bar, Alt+Space's commands, a double click on the caption, Aero
        // Snap's and Shake's, and the shell's: the window stays as it is.
        const WPARAM command = msg->wParam & 0xFFF0;
        const bool refused = command == SC_SIZE || command == SC_MINIMIZE || (command == SC_MAXIMIZE && !m_maximise) ||
                             (command == SC_MOVE && !m_movable) || (command == SC_RESTORE && !m_maximise);
        if (refused) {
            *result = 0;
            return true;
        }
        return false;
    }
    case WM_WINDOWPOSCHANGING: {
        // Whatever else asks to move it (the shell's Win+arrow keys, another program), it keeps to
        // the top left of the primary screen's work area, where the program put it.
        if (m_movable)
            return false;
        auto* position = reinterpret_cast<WINDOWPOS*>(msg->lParam);
        if (position->flags & SWP_NOMOVE)
            return false;
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        if (!GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor))
            return false;
        position->x = monitor.rcWork.left;
        position->y = monitor.rcWork.top;
        return false;
    }
    default:
        return false;
    }
}
