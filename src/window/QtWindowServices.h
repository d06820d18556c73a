#pragma once

#include "window/BeepQueue.h"
#include "window/WindowServices.h"

#include <QPointer>
#include <QProgressDialog>

#include <atomic>
#include <memory>
#include <thread>

class QtWindowServices : public WindowServices {
public:
    QtWindowServices();
    ~QtWindowServices() override;

    void message(QWidget* parent, const QString& text, Icon icon, const QString& title = {}) override;
    void beep() override;
    // Reaches the desktop's sound server in the background; until it is reached (and where there is
    // none) a beep is the X bell.
    void prepareBeep() override;
    void showResult(QWidget* parent, const QString& text, const RunRecord& record, qint64 endMs) override;
    qint64 clockMilliseconds() override;
    QString chooseOpenFile(QWidget* parent, const QString& title, const QString& filter,
                           const QString& initialDir) override;
    QRect screenArea() override;
    Desktop desktop() override;
    bool compositorDecorates() override;
    void restrictFrame(QWidget* window, bool maximise, bool movable) override;
    bool progress(QWidget* parent, const QString& label, qint64 done, qint64 total) override;
    void finishProgress() override;
    void endProgram() override;

    // Message texts keep CR LF and lone CR line breaks; Qt's labels break only at LF.
    static QString displayText(const QString& text);

private:
    void playBeep();
    void connectSound();

    QPointer<QProgressDialog> m_progress;
    struct Canberra;
    std::unique_ptr<Canberra> m_canberra;
    struct ca_context* m_sound = nullptr;
    std::thread m_connecting;
    std::atomic<bool> m_soundReady = false;  // m_sound may be used
    BeepQueue m_beeps;
};
