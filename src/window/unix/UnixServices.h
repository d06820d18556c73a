#pragma once

#include "window/QtWindowServices.h"

#include <atomic>
#include <memory>
#include <thread>

// The services on Linux desktops, X11 and Wayland: the beep through the desktop's sound server
// (libcanberra) or the X bell, what places the window, and the frame asked of X11 window managers.
class UnixServices : public QtWindowServices {
public:
    UnixServices();
    ~UnixServices() override;

    // Reaches the desktop's sound server in the background; until it is reached (and where there is
    // none) a beep is the X bell.
    void prepareBeep() override;
    Desktop desktop() override;
    bool compositorDecorates() override;
    void restrictFrame(QWidget* window, bool maximise, bool movable) override;
    // On X11, asked of the X server.
    QPoint framePosition(QWidget* window) override;
    // On X11, the title the window managers of today read (_NET_WM_NAME, UTF-8) alone; after a
    // space where the window manager draws no title that starts with a character its font lacks.
    bool writeCaption(QWidget* window, const QString& caption) override;

protected:
    void playBeep() override;

private:
    void connectSound();

    struct Canberra;
    std::unique_ptr<Canberra> m_canberra;
    struct ca_context* m_sound = nullptr;
    std::thread m_connecting;
    std::atomic<bool> m_soundReady = false;  // m_sound may be used
};
