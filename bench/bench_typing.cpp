// What a typist waits for: from a key event to the end of the paint it causes (the key, its
// checking and colouring, and the repaint of what changed), on a full 1920 x 1080 grid of the
// English sample text, one wrong character in twenty; and one tick of the run's clock. Offscreen.
//
// Times are the thread's processor time. Under callgrind (scripts/bench.sh runs it so, with
// --collect-atstart=no) only the keys are counted, and the counts are dumped after each key of the
// first lines, named by where the key falls on its line: "key first|middle|last|advance LINE COLUMN"
// (the first and last 20 columns, the columns between, and the key that completes the line and
// moves the input on). scripts/key-instructions.py reads the dumps.

#include "FakeServices.h"
#include "window/TypingWindow.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>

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

void press(QWidget* target, QChar c)
{
    const int key = c.toUpper().unicode();
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(target, &down);
    QApplication::sendEvent(target, &up);
}

}  // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A caret that blinks would paint between keys, at times of its own.
    QApplication::setCursorFlashTime(0);
    FakeServices services;
    services.screen = QRect(0, 0, 1920, 1080);
    services.nextFiles = {QStringLiteral(CLAVORIN_EXAMPLES "/english-lighthouse.txt")};
    TypingWindow window(services);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    window.action(QStringLiteral("actionEnglish"))->trigger();
    window.action(QStringLiteral("actionBegin"))->trigger();
    QCoreApplication::sendPostedEvents();
    const int columns = window.grid()->columns();
    std::printf("grid: %d line pairs of %d columns\n", window.grid()->pairsInPlay(), columns);

    // Under callgrind, the first lines are enough: each key's count is its own dump.
    const int lines = RUNNING_ON_VALGRIND ? std::min(4, window.grid()->pairsInPlay()) : window.grid()->pairsInPlay();
    std::vector<double> all, first, middle, last, advance;
    int count = 0;
    for (int i = 0; i < lines; ++i) {
        const QString reference = window.grid()->referenceLine(i)->text();
        for (int j = 0; j < reference.size(); ++j, ++count) {
            QWidget* target = QApplication::focusWidget();
            const QChar c = count % 20 == 19 ? QLatin1Char('#') : reference.at(j);
            const char* where = j == reference.size() - 1 ? "advance"
                                : j < 20                  ? "first"
                                : j >= columns - 20       ? "last"
                                                          : "middle";
            CALLGRIND_TOGGLE_COLLECT;
            const double start = threadMs();
            press(target, c);
            // The paint the key asked for, as the event loop would run it next.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            const double ms = threadMs() - start;
            CALLGRIND_TOGGLE_COLLECT;
            if (RUNNING_ON_VALGRIND)
                CALLGRIND_DUMP_STATS_AT(
                    qPrintable(QStringLiteral("key %1 %2 %3").arg(QLatin1String(where)).arg(i).arg(j)));
            all.push_back(ms);
            (qstrcmp(where, "advance") == 0 ? advance
             : qstrcmp(where, "first") == 0 ? first
             : qstrcmp(where, "last") == 0  ? last
                                            : middle)
                .push_back(ms);
        }
    }

    std::vector<double> ticks;
    for (int k = 0; k < 200; ++k) {
        services.clock += 1;
        const double start = threadMs();
        window.tick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        ticks.push_back(threadMs() - start);
    }

    const Figures a = figures(all);
    const Figures f = figures(first);
    const Figures m = figures(middle);
    const Figures l = figures(last);
    const Figures n = figures(advance);
    const Figures t = figures(ticks);
    std::printf("%-40s %10s %10s %10s %16s\n", "key until its paint is done", "median ms", "p99 ms", "max ms", "goal");
    std::printf("%-40s %10.4f %10.4f %10.4f %16s\n", "  every key", a.median, a.p99, a.max, "0.02 / 0.10");
    std::printf("%-40s %10.4f %10.4f %10.4f\n", "  first 20 columns", f.median, f.p99, f.max);
    std::printf("%-40s %10.4f %10.4f %10.4f\n", "  columns between", m.median, m.p99, m.max);
    std::printf("%-40s %10.4f %10.4f %10.4f\n", "  last 20 columns", l.median, l.p99, l.max);
    std::printf("%-40s %10.2f %10s %10s %16s\n", "  last 20 / first 20", f.median > 0 ? l.median / f.median : 0.0, "",
                "", "<= 1.1");
    std::printf("%-40s %10.4f %10.4f %10.4f\n", "  the key that completes a line", n.median, n.p99, n.max);
    std::printf("%-40s %10.4f %10.4f %10.4f %16s\n", "one tick (score, caption, its paint)", t.median, t.p99, t.max,
                "1 ms");
    std::printf("(%zu keys, %d beeps, %zu ticks)\n", all.size(), services.beeps, ticks.size());
    return 0;
}
