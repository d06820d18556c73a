#pragma once

#include "window/WindowServices.h"

#include <QStringList>
#include <QVector>
#include <QWidget>

#include <functional>

// Records what the window asks of the desktop; the test sets the clock, the screen and the
// answers of the file dialog.
class FakeServices final : public WindowServices {
public:
    struct Message {
        QString text;
        BoxIcon icon;
        QString title;
    };

    QVector<Message> messages;
    int beeps = 0;
    int beepsPrepared = 0;
    qint64 clock = 0;             // whole seconds
    qint64 clockMillisecond = 0;  // and milliseconds past them
    QRect screen{0, 0, 1024, 768};
    Desktop kind = Desktop::X11;
    bool decorates = false;  // on Wayland, the compositor draws title bars
    int framesRestricted = 0;
    bool maximiseAllowed = false;
    bool moveAllowed = false;
    QStringList nextFiles;  // answers of the file dialog, in order; none left means "cancel"
    int dialogsShown = 0;
    QString lastDialogTitle;
    QString lastFilter;
    QString lastInitialDir;
    int endRequests = 0;
    int progressCalls = 0;
    int cancelAfter = -1;  // progress calls before the user presses Cancel; -1 never
    int progressOpen = 0;
    RunRecord resultRecord;  // of the last result box
    qint64 resultMs = -1;
    std::function<void()> whileMessageShown;  // what the user sees while a message box is up
    std::function<void()> whileDialogShown;   // and while the file dialog is
    std::function<void()> whileReading;       // what the desktop does while a text is read
    // Whether it writes a run's captions itself (as on X11), and what it wrote.
    bool writesCaptions = false;
    QStringList captionsWritten;
    // Or who writes them (a benchmark: the platform's own services).
    std::function<bool(QWidget*, const QString&)> captionWriter;
    // Where the window system has the window's frame, where it differs from Qt's idea of it.
    std::function<QPoint(QWidget*)> framePositionNow;

    void message(QWidget*, const QString& text, BoxIcon icon, const QString& title = {}) override
    {
        messages.append({text, icon, title.isEmpty() ? applicationTitle() : title});
        if (whileMessageShown)
            whileMessageShown();
    }
    // The result box is one more message, its record kept for the test.
    void showResult(QWidget* parent, const QString& text, const RunRecord& record, qint64 endMs) override
    {
        resultRecord = record;
        resultMs = endMs;
        message(parent, text, BoxIcon::Information, QStringLiteral("考试结束"));
    }
    void beep() override { ++beeps; }
    void prepareBeep() override { ++beepsPrepared; }
    qint64 clockMilliseconds() override { return clock * 1000 + clockMillisecond; }
    QString chooseOpenFile(QWidget*, const QString& title, const QString& filter, const QString& initialDir) override
    {
        ++dialogsShown;
        lastDialogTitle = title;
        lastFilter = filter;
        lastInitialDir = initialDir;
        if (whileDialogShown)
            whileDialogShown();
        return nextFiles.isEmpty() ? QString() : nextFiles.takeFirst();
    }
    QRect screenArea() override { return screen; }
    Desktop desktop() override { return kind; }
    bool compositorDecorates() override { return decorates; }
    bool writeCaption(QWidget* window, const QString& caption) override
    {
        if (captionWriter)
            return captionWriter(window, caption);
        if (!writesCaptions)
            return false;
        captionsWritten << caption;
        return true;
    }
    QPoint framePosition(QWidget* window) override
    {
        return framePositionNow ? framePositionNow(window) : window->frameGeometry().topLeft();
    }
    void restrictFrame(QWidget*, bool maximise, bool movable) override
    {
        ++framesRestricted;
        maximiseAllowed = maximise;
        moveAllowed = movable;
    }
    bool progress(QWidget*, const QString&, qint64, qint64) override
    {
        progressOpen = 1;
        if (whileReading)
            whileReading();
        return cancelAfter < 0 || ++progressCalls <= cancelAfter;
    }
    void finishProgress() override { progressOpen = 0; }
    void endProgram() override { ++endRequests; }
};
