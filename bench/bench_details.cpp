// Opening the result box's details after a run of 10,000 characters: the box built as the program
// builds it, shown, the details button pressed and everything painted; the first time (the chart
// module loaded) and after it. Offscreen; prints figures, asserts nothing but that it was painted.

#include "window/ResultBox.h"
#include "window/RunDetails.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // 10,000 characters at six a second, one in twenty wrong and half of those taken back.
    RunRecord record;
    for (int k = 0; k < 10000; ++k) {
        const qint64 ms = qint64(k) * 1000 / 6;
        const bool wrong = k % 20 == 7;
        const char16_t reference = char16_t(u'a' + k % 26);
        record.append({ms, k / 100, k % 100, reference, wrong ? u'x' : reference, RunEvent::Kind::Typed});
        if (wrong && k % 40 == 7)
            record.append({ms + 100, k / 100, k % 100, reference, u'x', RunEvent::Kind::TakenBack});
    }
    const qint64 endMs = qint64(10000) * 1000 / 6;

    QList<double> times;
    for (int round = 0; round < 11; ++round) {
        QElapsedTimer timer;
        timer.start();
        // The box as the program makes it at Stop.
        const std::unique_ptr<MessageBox> box = makeResultBox(QStringLiteral("结果"), record, endMs);
        box->show();
        box->detailsButton()->click();
        // Painted: the grab renders everything the screen would show.
        const QImage shown = box->grab().toImage();
        times.append(timer.nsecsElapsed() / 1e6);
        const QWidget* details = box->findChild<QWidget*>(QStringLiteral("runDetails"));
        if (shown.isNull() || !details || !details->isVisible()) {
            std::fprintf(stderr, "bench_details: the details were not shown\n");
            return 1;
        }
        box->close();
    }
    const double first = times.takeFirst();
    std::sort(times.begin(), times.end());
    std::printf("details of a run of 10,000 characters opened and painted: first %.1f ms (chart module %s), "
                "then median %.1f ms, max %.1f ms   (goal: at most 100 ms)\n",
                first, qPrintable(runChartModule()), times.at(times.size() / 2), times.last());
    return 0;
}
