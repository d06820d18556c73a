#include "QtWindowServices.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QScreen>

#include <chrono>

QtWindowServices::QtWindowServices() = default;

QString QtWindowServices::displayText(const QString& text)
{
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

void QtWindowServices::message(QWidget* parent, const QString& text, Icon icon, const QString& title)
{
    QMessageBox box(icon == Exclamation ? QMessageBox::Warning : QMessageBox::Information,
                    title.isEmpty() ? applicationTitle() : title, displayText(text),
                    QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void QtWindowServices::beep()
{
    QApplication::beep();
}

qint64 QtWindowServices::clockSeconds()
{
    // CLOCK_MONOTONIC on Linux: seconds since boot, 64-bit, never stepped by clock changes.
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::seconds>(sinceStart).count();
}

QString QtWindowServices::chooseOpenFile(QWidget* parent, const QString& filter, const QString& initialDir)
{
    return QFileDialog::getOpenFileName(parent, QString(), initialDir, filter);
}

QRect QtWindowServices::screenArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

void QtWindowServices::endProgram()
{
    QCoreApplication::exit(0);
}
