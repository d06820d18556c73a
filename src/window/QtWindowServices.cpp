#include "window/QtWindowServices.h"

#include "window/InputTimes.h"
#include "window/MessageBox.h"
#include "window/ResultBox.h"

#include <QApplication>
#include <QFileDialog>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <chrono>

QtWindowServices::QtWindowServices()
    : m_beeps([this] { playBeep(); })
{
    InputTimes::watch();
}

QString QtWindowServices::displayText(const QString& text)
{
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

void QtWindowServices::message(QWidget* parent, const QString& text, BoxIcon icon, const QString& title)
{
    MessageBox box(icon, title.isEmpty() ? applicationTitle() : title, displayText(text), parent);
    show(box);
}

void QtWindowServices::showResult(QWidget* parent, const QString& text, const RunRecord& record, qint64 endMs)
{
    show(*makeResultBox(text, record, endMs, parent));
}

void QtWindowServices::show(MessageBox& box)
{
    // A Wayland compositor puts a program's dialogs where it likes (weston anywhere, mutter at the
    // top left): over the window's middle, the box is shown inside it.
    if (desktop() == Desktop::Wayland)
        box.showInsideWindow();
    box.exec();
}

void QtWindowServices::beep()
{
    m_beeps.request();
}

qint64 QtWindowServices::clockMilliseconds()
{
    // Since the system started, 64-bit, never stepped by clock changes: CLOCK_MONOTONIC on Linux,
    // the performance counter on Windows.
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count();
}

QString QtWindowServices::chooseOpenFile(QWidget* parent, const QString& title, const QString& filter,
                                         const QString& initialDir)
{
    return QFileDialog::getOpenFileName(parent, title, initialDir, filter);
}

QRect QtWindowServices::screenArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

QPoint QtWindowServices::framePosition(QWidget* window)
{
    return window->frameGeometry().topLeft();
}

bool QtWindowServices::progress(QWidget* parent, const QString& label, qint64 done, qint64 total)
{
    constexpr int steps = 1000;
    if (!m_progress) {
        m_progress = new QProgressDialog(label, QStringLiteral("取消"), 0, steps, parent);
        m_progress->setWindowTitle(applicationTitle());
        m_progress->setWindowModality(Qt::WindowModal);
        m_progress->setMinimumDuration(400);
        m_progress->setAutoReset(false);
        m_progress->setAutoClose(false);
    }
    // A window-modal progress dialog lets events through to itself only, so Cancel works while
    // nothing else in the window can start.
    m_progress->setValue(total > 0 ? int(std::clamp<qint64>(done * steps / total, 0, steps - 1)) : 0);
    return !m_progress->wasCanceled();
}

void QtWindowServices::finishProgress()
{
    delete m_progress;
}

void QtWindowServices::endProgram()
{
    QCoreApplication::exit(0);
}
