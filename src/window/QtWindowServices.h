#pragma once

#include "WindowServices.h"

class QtWindowServices final : public WindowServices {
public:
    QtWindowServices();

    void message(QWidget* parent, const QString& text, Icon icon, const QString& title = {}) override;
    void beep() override;
    qint64 clockSeconds() override;
    QString chooseOpenFile(QWidget* parent, const QString& filter, const QString& initialDir) override;
    QRect screenArea() override;
    void endProgram() override;

    // Message texts keep CR LF and lone CR line breaks; Qt's labels break only at LF.
    static QString displayText(const QString& text);
};
