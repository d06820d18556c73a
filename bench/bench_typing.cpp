// What a typist waits for: a key, delivered as the platform plugin delivers it (through Qt's window
// system queue, then the shortcut override, the shortcut map and the window to the focused line),
// until the paint it causes has been flushed to the screen; on a full 1920 x 1080 grid of the
// English sample text, one wrong character in twenty; and the tick of the run's clock that shows
// the key in the caption.
//
// After each key press the event loop runs as the application's own would, until the window has
// painted and flushed; timers are held back meanwhile, so that the key's own figures are the key's.
// The key's release follows, outside the measurement, as it comes well after the paint when a
// person types; then the run's clock moves on by a tick, and the tick that writes the key's figures
// into the caption is measured as the key's caption. A key that was not painted and flushed ends
// the benchmark with an error.
//
// The platform is the environment's: offscreen where QT_QPA_PLATFORM says so or there is no
// display, the X server of DISPLAY (xcb) otherwise, where a flush puts the pixels on the server.
//
// Times are the thread's processor time. Under callgrind (scripts/bench.sh runs it so, with
// --collect-atstart=no) only the keys are counted, and the counts are dumped after each key of the
// first lines, named by where the key falls on its line: "key first|middle|last|advance LINE COLUMN"
// (the first and last 20 columns, the columns between, and the key that completes the line and
// moves the input on), and the caption's tick after each: "tick caption LINE COLUMN".
// scripts/key-instructions.py reads the dumps.

#include "FakeServices.h"
#include "window/QtWindowServices.h"
#include "window/TypingWindow.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTest>
#include <qpa/qwindowsysteminterface.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define RUNNING_ON_VALGRIND 0
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_DUMP_STATS_AT(name) (void)(name)
#endif

namespace {

struct Figures {
    double median = 0;
    double p99 = 0;
    double max = 0;
};

Figures figures(std::vector<double> ms)
{
    if (ms.empty())
        return {};
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 99 / 100)], ms.back()};
}

double threadMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

QByteArray loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').mid(0, 3).join(' ') : QByteArray("?");
}

// Sees each paint of the window through to its flush: the window's update request is where the
// repaint manager paints the dirty widgets and flushes the backing store, in one go.
class BenchApplication : public QApplication {
public:
    using QApplication::QApplication;
    QWidget* window = nullptr;
    QWidget* line = nullptr;  // the line that takes the keys
    bool linePainted = false;
    bool flushed = false;

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (receiver == line && event->type() == QEvent::Paint)
            linePainted = true;
        const bool result = QApplication::notify(receiver, event);
        if (receiver == window && event->type() == QEvent::UpdateRequest && linePainted)
            flushed = true;
        return result;
    }
};

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    BenchApplication app(argc, argv);
    // A caret that blinks would paint between keys, at times of its own.
    QApplication::setCursorFlashTime(0);
    FakeServices services;
    services.screen = QRect(0, 0, 1920, 1080);
    // The caption as the platform's own services write it.
    const std::unique_ptr<QtWindowServices> platform = QtWindowServices::create();
    services.captionWriter = [&platform](QWidget* w, const QString& caption) {
        return platform->writeCaption(w, caption);
    };
    services.nextFiles = {QStringLiteral(CLAVORIN_EXAMPLES "/english-lighthouse.txt")};
    TypingWindow window(services);
    window.setGeometry(services.screen);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    window.action(QStringLiteral("actionEnglish"))->trigger();
    window.action(QStringLiteral("actionBegin"))->trigger();
    QTest::qWait(200);
    app.window = &window;
    const int columns = window.grid()->columns();
    std::printf("platform %s, grid: %d line pairs of %d columns, load average at the start %s\n",
                qPrintable(QGuiApplication::platformName()), window.grid()->pairsInPlay(), columns,
                loadAverage().constData());
    QWindow* handle = window.windowHandle();

    // Under callgrind, the first lines are enough: each key's count is its own dump.
    const int lines = RUNNING_ON_VALGRIND ? std::min(4, window.grid()->pairsInPlay()) : window.grid()->pairsInPlay();
    std::vector<double> all, first, middle, last, advance, captions;
    int count = 0;
    for (int i = 0; i < lines; ++i) {
        const QString reference = window.grid()->referenceLine(i)->text();
        app.line = window.grid()->typingLine(i);
        for (int j = 0; j < reference.size(); ++j, ++count) {
            const QChar c = count % 20 == 19 ? QLatin1Char('#') : reference.at(j);
            const int key = c.toUpper().unicode();
            const char* where = j == reference.size() - 1 ? "advance"
                                : j < 20                  ? "first"
                                : j >= columns - 20       ? "last"
                                                          : "middle";
            app.linePainted = app.flushed = false;
            QElapsedTimer patience;
            patience.start();
            CALLGRIND_TOGGLE_COLLECT;
            const double start = threadMs();
            QWindowSystemInterface::handleKeyEvent(handle, QEvent::KeyPress, key, Qt::NoModifier, QString(c));
            while (!app.flushed && patience.elapsed() < 10000)
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::X11ExcludeTimers);
            const double ms = threadMs() - start;
            CALLGRIND_TOGGLE_COLLECT;
            if (!app.flushed) {
                std::fprintf(stderr, "bench_typing: key %d of line %d ('%c') was %s\n", j, i, c.toLatin1(),
                             app.linePainted ? "painted but not flushed" : "never painted");
                return 1;
            }
            if (RUNNING_ON_VALGRIND)
                CALLGRIND_DUMP_STATS_AT(
                    qPrintable(QStringLiteral("key %1 %2 %3").arg(QLatin1String(where)).arg(i).arg(j)));
            QWindowSystemInterface::handleKeyEvent(handle, QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::X11ExcludeTimers);
            // The tick that shows the key in the caption, and what it paints (the window's own
            // caption, where it draws one).
            services.clock += 100;
            CALLGRIND_TOGGLE_COLLECT;
            const double tickStart = threadMs();
            window.session().tick();
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::X11ExcludeTimers);
            const double tickMs = threadMs() - tickStart;
            CALLGRIND_TOGGLE_COLLECT;
            if (RUNNING_ON_VALGRIND)
                CALLGRIND_DUMP_STATS_AT(qPrintable(QStringLiteral("tick caption %1 %2").arg(i).arg(j)));
            captions.push_back(tickMs);
            all.push_back(ms);
            (qstrcmp(where, "advance") == 0 ? advance
             : qstrcmp(where, "first") == 0 ? first
             : qstrcmp(where, "last") == 0  ? last
                                            : middle)
                .push_back(ms);
        }
    }
    const QByteArray loadAfterKeys = loadAverage();

    std::vector<double> ticks;
    for (int k = 0; k < 200; ++k) {
        services.clock += 1;
        const double start = threadMs();
        window.session().tick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        ticks.push_back(threadMs() - start);
    }

    const Figures a = figures(all);
    const Figures f = figures(first);
    const Figures m = figures(middle);
    const Figures l = figures(last);
    const Figures n = figures(advance);
    const Figures t = figures(ticks);
    const Figures c = figures(captions);
    std::printf("%-40s %10s %10s %10s %16s\n", "key until its paint is flushed", "median ms", "p99 ms", "max ms",
                "goal");
    std::printf("%-40s %10.4f %10.4f %10.4f %16s\n", "  every key", a.median, a.p99, a.max, "0.02 / 0.10");
    std::printf("%-40s %10.4f %10.4f %10.4f\n", "  first 20 columns", f.median, f.p99, f.max);
    std::printf("%-40s %10.4f %10.4f %10.4f\n", "  columns between", m.median, m.p99, m.max);
    std::printf("%-40s %10.4f %10.4f %10.4f\n", "  last 20 columns", l.median, l.p99, l.max);
    std::printf("%-40s %10.2f %10s %10s %16s\n", "  last 20 / first 20", f.median > 0 ? l.median / f.median : 0.0, "",
                "", "<= 1.05");
    std::printf("%-40s %10.4f %10.4f %10.4f\n", "  the key that completes a line", n.median, n.p99, n.max);
    const char* goalRow = "%-40s %10.4f %10.4f %10.4f %16s\n";
    std::printf(goalRow, "the tick that shows a key in the caption", c.median, c.p99, c.max, "<= the key's");
    std::printf(goalRow, "a tick with nothing new to show", t.median, t.p99, t.max, "1 ms");
    std::printf("(%zu keys, each painted and flushed; %d beeps; %zu ticks; load average after the keys %s)\n",
                all.size(), services.beeps, ticks.size(), loadAfterKeys.constData());
    return 0;
}
