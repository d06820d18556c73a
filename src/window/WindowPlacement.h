#pragma once

#include "window/WindowServices.h"

#include <QMargins>
#include <QObject>
#include <QSize>
#include <QTimer>

class QWidget;

// Where the window stands and how large it is, as the desktop has it.
//
// On X11 and on Windows the program places the window: it covers the screen's area in the window
// manager's frame, which is known only once the window is shown. Where a compositor places windows (Wayland, and X11
// windows through XWayland) the window asks to be maximised and takes the size it is given; on
// Wayland its caption is in the compositor's title bar where it draws one (sway, KWin); elsewhere
// the window has no frame, Qt's own having buttons, and draws its caption itself. Either way, once
// laid out, the window asks to keep that one size (equal minimum and maximum), so that tiling and
// snapping leave it whole where the desktop honours that (on Wayland, only where the compositor
// maximised it: a tiling one sizes the window as it likes). Where the desktop changes its size all
// the same, or the screen changes, roomChanged() says so. Where the compositor sizes the window, it
// asks to keep the size once a text is in it: before, it takes what it is given.
class WindowPlacement : public QObject {
    Q_OBJECT

public:
    // Sets the window's frame flags; watches its moves and resizes and the screen.
    WindowPlacement(QWidget* window, WindowServices& services);

    bool compositorPlaces() const
    {
        return m_desktop == WindowServices::Desktop::XWayland || m_desktop == WindowServices::Desktop::Wayland;
    }
    // On Wayland where the compositor draws no title bars: the window has no frame (Qt's own has
    // buttons) and draws its caption itself.
    bool drawsOwnCaption() const { return m_desktop == WindowServices::Desktop::Wayland && !m_compositorDecorates; }

    // Shows the window: covering the screen in a frame that offers nothing but a caption, or
    // maximised where the compositor places windows.
    void show();

    // The outer size to lay the window out for, its frame included: the screen's area, the size
    // the compositor gave, or the size the desktop forced on it since it was last laid out.
    QSize room() const;
    // The window manager's frame around the window; none where the compositor places it.
    QMargins frame() const { return m_frame; }
    // The part of the screen the window may cover, in global coordinates.
    QRect screenArea() const;

    // The window has been laid out for its room, trimmed to `size` (its frame not included): it
    // keeps that size and stands on the screen's area. Where the compositor sizes it, it keeps the
    // size it was given from holdSize() on.
    void keep(QSize size);
    // A text is in the grid: where the compositor sizes the window, the size it has now is kept
    // (on Wayland, where the compositor has maximised it).
    void holdSize();

    // The window manager has framed the window (a caption bar, borders).
    void setFrame(QMargins frame);

Q_SIGNALS:
    // The room for the window has changed: its frame became known, the compositor sized it, the
    // desktop resized it, or the screen changed.
    void roomChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Where the program places the window: once it stands where asked, it asks not to be moved.
    void holdInPlace(bool moved);
    // Placed by the program, the window stands elsewhere at the size it was laid out for.
    bool movedWhole() const;
    // The window back where it stood, once the moves have stopped a moment.
    void moveBack();
    void watchScreen();
    void screenChanged();

    QWidget* m_window;
    WindowServices& m_services;
    const WindowServices::Desktop m_desktop;
    const bool m_compositorDecorates;
    QMargins m_frame;
    // Where the program places the window, the window manager may move it until it stands where
    // asked: some (xfwm4) keep a window that may not be moved where they first put it.
    bool m_placed = false;
    int m_moves = 0;
    // Once placed, a window the window manager moves all the same (KWin's Meta+drag) goes back
    // where it stood, once the moves have stopped a moment: not during the drag, against it.
    QTimer m_moveBack;
    int m_moveBackTries = 0;

    QSize m_kept;           // the size last laid out for; invalid before
    bool m_forced = false;  // the desktop has sized the window against its wish
    bool m_sized = false;   // the compositor has given the window a size
};
