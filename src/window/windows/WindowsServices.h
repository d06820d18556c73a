#pragma once

#include "window/QtWindowServices.h"

#include <QAbstractNativeEventFilter>

// The services on Windows: the system's beep, and a window that the program places and the user
// can't move, size, minimise or maximise.
class WindowsServices : public QtWindowServices, private QAbstractNativeEventFilter {
public:
    WindowsServices();
    ~WindowsServices() override;

    void prepareBeep() override {}
    Desktop desktop() override { return Desktop::Windows; }
    bool compositorDecorates() override { return false; }
    void restrictFrame(QWidget* window, bool maximise, bool movable) override;
    QPoint framePosition(QWidget* window) override;

protected:
    void playBeep() override;

private:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    void* m_window = nullptr;  // the window whose frame is held (its HWND)
    bool m_maximise = false;
    bool m_movable = true;
};
