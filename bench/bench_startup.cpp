// Start-up to the window shown, resident memory of the idle window, and the processor time a
// running test takes with nobody typing (the 100 ms tick alone). Uses the platform it is given
// (offscreen when there is no display).

#include "ProcessStatus.h"
#include "window/QtWindowServices.h"
#include "window/TypingWindow.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <cstdio>
#include <sys/resource.h>

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Answers the open dialog with a fixed file and keeps message boxes from blocking.
class BenchServices : public QtWindowServices {
public:
    QString file;
    QString chooseOpenFile(QWidget*, const QString&, const QString&, const QString&) override { return file; }
    void message(QWidget*, const QString&, Icon, const QString& = {}) override {}
};

}  // namespace

int main(int argc, char* argv[])
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int idleSeconds = argc > 1 ? std::atoi(argv[1]) : 10;

    QApplication app(argc, argv);
    BenchServices services;
    services.file = QStringLiteral(CLAVORIN_EXAMPLES "/english-lighthouse.txt");
    TypingWindow window(services);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    const double shownMs = sinceStart.nsecsElapsed() / 1e6;
    QTest::qWait(500);
    const long idleKiB = processStatusKiB("VmRSS:");

    window.action(QStringLiteral("actionEnglish"))->trigger();
    window.action(QStringLiteral("actionBegin"))->trigger();
    QTest::qWait(200);
    const long loadedKiB = processStatusKiB("VmRSS:");
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QTest::qWait(idleSeconds * 1000);
    const double cpuShare = (cpuSeconds() - cpuBefore) / (wall.nsecsElapsed() / 1e9) * 100;

    std::printf("platform: %s, screen %dx%d, grid %d lines of %d\n", qPrintable(QGuiApplication::platformName()),
                window.width(), window.height(), window.grid()->capacity(), window.grid()->columns());
    std::printf("%-44s %12s %16s\n", "", "figure", "budget");
    std::printf("%-44s %9.1f ms %16s\n", "start-up to the window shown", shownMs, "");
    std::printf("%-44s %8.1f MiB %16s\n", "resident memory, idle window", idleKiB / 1024.0, "");
    std::printf("%-44s %8.1f MiB %16s\n", "resident memory, text loaded, run begun", loadedKiB / 1024.0, "");
    std::printf("%-44s %10.2f %% %16s\n", "processor, running test with no typing", cpuShare, "1 % of a core");
    return 0;
}
