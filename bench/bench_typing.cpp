// Time from a key event to its character being checked and coloured, and the time of one tick of
// the run's clock, on a full 1920 x 1080 grid of the English sample text; beside it, the same keys
// typed into a bare QTextEdit line of the same font and width, the floor of what a key costs in the
// toolkit's line box. Offscreen.

#include "FakeServices.h"
#include "window/TypingWindow.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Figures {
    double median;
    double p99;
    double max;
};

Figures figures(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 99 / 100)], ms.back()};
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
    FakeServices services;
    services.screen = QRect(0, 0, 1920, 1080);
    services.nextFiles = {QStringLiteral(CLAVORIN_EXAMPLES "/english-lighthouse.txt")};
    TypingWindow window(services);
    window.show();
    if (!QTest::qWaitForWindowActive(&window))
        return 1;
    window.action(QStringLiteral("actionEnglish"))->trigger();
    window.action(QStringLiteral("actionBegin"))->trigger();
    std::printf("grid: %d line pairs of %d characters\n", window.grid()->pairsInPlay(), window.grid()->columns());

    // Type the whole grid, one wrong character in twenty.
    std::vector<double> checked;
    std::vector<double> painted;
    // By where the key lands on its line: the first and the last twenty columns.
    std::vector<double> lineStart;
    std::vector<double> lineEnd;
    const int columns = window.grid()->columns();
    QElapsedTimer timer;
    int count = 0;
    for (int i = 0; i < window.grid()->pairsInPlay(); ++i) {
        const QString reference = window.grid()->referenceLine(i)->text();
        for (int j = 0; j < reference.size(); ++j, ++count) {
            QWidget* target = QApplication::focusWidget();
            const QChar c = count % 20 == 19 ? QLatin1Char('#') : reference.at(j);
            timer.start();
            press(target, c);
            checked.push_back(timer.nsecsElapsed() / 1e6);
            if (j < 20)
                lineStart.push_back(checked.back());
            else if (j >= columns - 20)
                lineEnd.push_back(checked.back());
            auto* line = window.grid()->typingLine(i);
            line->viewport()->repaint();
            painted.push_back(timer.nsecsElapsed() / 1e6);
        }
    }

    // The same lines typed into a bare QTextEdit: no checking, no colours, no cells.
    std::vector<double> bareStart;
    std::vector<double> bareEnd;
    QTextEdit bare;
    bare.setFont(window.grid()->typingLine(0)->font());
    bare.setLineWrapMode(QTextEdit::NoWrap);
    bare.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    bare.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    bare.setFrameShape(QFrame::NoFrame);
    bare.resize(window.grid()->typingLine(0)->size());
    bare.show();
    for (int i = 0; i < window.grid()->pairsInPlay(); ++i) {
        bare.clear();
        const QString reference = window.grid()->referenceLine(i)->text();
        for (int j = 0; j < reference.size(); ++j) {
            timer.start();
            press(&bare, reference.at(j));
            const double ms = timer.nsecsElapsed() / 1e6;
            if (j < 20)
                bareStart.push_back(ms);
            else if (j >= columns - 20)
                bareEnd.push_back(ms);
        }
    }

    std::vector<double> ticks;
    for (int k = 0; k < 200; ++k) {
        services.clock += 1;
        timer.start();
        window.tick();
        ticks.push_back(timer.nsecsElapsed() / 1e6);
    }

    const Figures c = figures(checked);
    const Figures p = figures(painted);
    const Figures t = figures(ticks);
    const Figures first = figures(lineStart);
    const Figures last = figures(lineEnd);
    const Figures bareFirst = figures(bareStart);
    const Figures bareLast = figures(bareEnd);
    std::printf("%-34s %10s %10s %10s %10s\n", "", "median ms", "p99 ms", "max ms", "goal");
    std::printf("%-34s %10.3f %10.3f %10.3f %10s\n", "key to coloured character", c.median, c.p99, c.max, "0.15 p99");
    std::printf("%-34s %10.3f %10.3f %10.3f\n", "  in the first 20 columns", first.median, first.p99, first.max);
    std::printf("%-34s %10.3f %10.3f %10.3f\n", "  in the last 20 columns", last.median, last.p99, last.max);
    std::printf("%-34s %10.2f %10.2f %10s %10s\n", "  last / first", last.median / first.median, last.p99 / first.p99,
                "", "1.5");
    std::printf("%-34s %10.3f %10.3f %10.3f\n", "  bare QTextEdit, first 20 columns", bareFirst.median, bareFirst.p99,
                bareFirst.max);
    std::printf("%-34s %10.3f %10.3f %10.3f\n", "  bare QTextEdit, last 20 columns", bareLast.median, bareLast.p99,
                bareLast.max);
    std::printf("%-34s %10.2f %10.2f\n", "  bare QTextEdit, last / first", bareLast.median / bareFirst.median,
                bareLast.p99 / bareFirst.p99);
    std::printf("%-34s %10.3f %10.3f %10.3f %10s\n", "key to coloured, line repainted", p.median, p.p99, p.max,
                "16.7 ms");
    std::printf("%-34s %10.3f %10.3f %10.3f %10s\n", "one tick (score and caption)", t.median, t.p99, t.max, "1 ms");
    std::printf("(%zu keys, %d beeps, %zu ticks)\n", checked.size(), services.beeps, ticks.size());
    return 0;
}
