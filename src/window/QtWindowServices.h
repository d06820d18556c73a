#pragma once

#include "window/BeepQueue.h"
#include "window/WindowServices.h"

#include <QPointer>
#include <QProgressDialog>

#include <memory>

class MessageBox;

// The window's services as Qt gives them on every desktop: message boxes, the file dialog, the
// screen, the clock. What differs between operating systems (the beep, what places the window and
// how its frame is held) is a subclass's: unix/UnixServices, windows/WindowsServices.
class QtWindowServices : public WindowServices {
public:
    QtWindowServices();

    // The services of the operating system the program was built for.
    static std::unique_ptr<QtWindowServices> create();
    // Before the application starts: why no window can be shown here, or nothing where one can.
    static QString missingDisplay();

    void message(QWidget* parent, const QString& text, BoxIcon icon, const QString& title = {}) override;
    void beep() override;
    void showResult(QWidget* parent, const QString& text, const RunRecord& record, qint64 endMs) override;
    qint64 clockMilliseconds() override;
    QString chooseOpenFile(QWidget* parent, const QString& title, const QString& filter,
                           const QString& initialDir) override;
    QRect screenArea() override;
    bool writeCaption(QWidget*, const QString&) override { return false; }
    // Qt's idea of it, where the window system says no more (a subclass may ask it).
    QPoint framePosition(QWidget* window) override;
    bool progress(QWidget* parent, const QString& label, qint64 done, qint64 total) override;
    void finishProgress() override;
    void endProgram() override;

    // Message texts keep CR LF and lone CR line breaks; Qt's labels break only at LF.
    static QString displayText(const QString& text);

protected:
    // One beep, now; beep() spaces them out.
    virtual void playBeep() = 0;

private:
    // A message box, modal, where the desktop lets it stand over the window.
    void show(MessageBox& box);

    QPointer<QProgressDialog> m_progress;
    BeepQueue m_beeps;
};
