#pragma once

#include "window/BeepQueue.h"
#include "window/WindowServices.h"

#include <QPointer>
#include <QProgressDialog>

class QtWindowServices : public WindowServices {
public:
    QtWindowServices();
    ~QtWindowServices() override;

    void message(QWidget* parent, const QString& text, Icon icon, const QString& title = {}) override;
    void beep() override;
    qint64 clockSeconds() override;
    QString chooseOpenFile(QWidget* parent, const QString& title, const QString& filter,
                           const QString& initialDir) override;
    QRect screenArea() override;
    Desktop desktop() override;
    void restrictFrame(QWidget* window, bool maximise) override;
    bool progress(QWidget* parent, const QString& label, qint64 done, qint64 total) override;
    void finishProgress() override;
    void endProgram() override;

    // Message texts keep CR LF and lone CR line breaks; Qt's labels break only at LF.
    static QString displayText(const QString& text);

private:
    void playBeep();

    QPointer<QProgressDialog> m_progress;
    struct ca_context* m_sound = nullptr;
    BeepQueue m_beeps;
};
