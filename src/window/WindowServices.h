#pragma once

#include "typing/RunRecord.h"
#include "window/BoxIcon.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <QtGlobal>

class QWidget;

// The program's title: the first caption, the title drawn in the window, and the title of
// message boxes that give none.
inline QString applicationTitle()
{
    return QStringLiteral("Clavorin");
}

// Everything the window needs from the desktop, behind one interface so that tests can replace
// it: no test may block on a modal dialog, wait for the clock or depend on the real screen.
class WindowServices {
public:
    virtual ~WindowServices() = default;

    // Modal; returns when the user has closed it. An empty title shows the application title.
    virtual void message(QWidget* parent, const QString& text, BoxIcon icon, const QString& title = {}) = 0;
    // The result of a run, modal like message(), titled "考试结束": its text, and the details of
    // the run worked out from its record (endMs: how long it lasted), closed until asked for.
    virtual void showResult(QWidget* parent, const QString& text, const RunRecord& record, qint64 endMs) = 0;
    // One error beep; returns at once.
    virtual void beep() = 0;
    // A run is about to begin: whatever the beep needs is got ready now, without holding up
    // anything; beeps before it is ready are heard all the same.
    virtual void prepareBeep() = 0;
    // Milliseconds of a monotonic clock; only differences between readings mean anything.
    virtual qint64 clockMilliseconds() = 0;
    // Modal open-file dialog; returns the chosen absolute path, or an empty string when cancelled.
    virtual QString chooseOpenFile(QWidget* parent, const QString& title, const QString& filter,
                                   const QString& initialDir) = 0;
    // The part of the screen the window is to cover, in device-independent pixels: the whole
    // screen less the desktop's own panels.
    virtual QRect screenArea() = 0;
    // What places the window. On X11 the program does: the window covers screenArea() in the
    // window manager's frame. Wayland compositors place and size windows themselves, and so do they
    // X11 windows through XWayland (without always saying how large their frames are): there the
    // window asks to be maximised and lays its grid out for the size it is given. On Wayland Qt's
    // own frame always has buttons, so the window has none where the compositor draws no title
    // bars, and draws its caption itself. On Windows the program places the window, as on X11.
    enum class Desktop {
        X11,
        XWayland,
        Wayland,
        Windows,
    };
    virtual Desktop desktop() = 0;
    // On Wayland: the compositor draws title bars itself where a window asks it to (sway, KWin).
    // There the window has its caption in the compositor's bar; elsewhere it draws its own.
    virtual bool compositorDecorates() = 0;
    // Asks the window manager (X11's, or Windows') to offer no way to resize, minimise or close the
    // window from its frame, nor to maximise it unless `maximise`, nor to move it unless `movable`:
    // a caption bar and a border only. (Some X11 window managers hold the program to it too: a
    // window that may not be moved stays where they first put it.)
    virtual void restrictFrame(QWidget* window, bool maximise, bool movable) = 0;
    // The caption of a run, ten times a second: written straight to the window system where that
    // costs less than Qt's way (Qt writes X11's old title property through Xlib's locale
    // conversion, more than a key costs); false where it doesn't, and the window sets its title.
    virtual bool writeCaption(QWidget* window, const QString& caption) = 0;
    // Where the window's frame stands on the screen as the window system has it now. A window
    // manager in the middle of a drag ignores a move the program asks for, which Qt takes as done.
    virtual QPoint framePosition(QWidget* window) = 0;
    // Long work under way: called now and then with how far it has come. The first calls show
    // nothing; a window with a Cancel button appears only if the work goes on for a while.
    // Returns false once the user has cancelled. finishProgress() closes it.
    virtual bool progress(QWidget* parent, const QString& label, qint64 done, qint64 total) = 0;
    virtual void finishProgress() = 0;
    // Ends the program at once.
    virtual void endProgram() = 0;
};
