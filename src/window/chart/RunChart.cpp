// The chart of a run in the result box's details, in a module of its own: Qt Charts is loaded when
// the details are first opened, not when the program starts.

#include "window/chart/RunChart.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QPalette>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <type_traits>

// Draws a run as a chart widget: the parent's palette picks the theme and colours, one pass over
// the points and one over the mistakes fill three series and find the largest values, and the axes
// are then scaled from those. Series and axes must be in the chart before they are attached to
// each other. The chart takes over the series and axes, the view the chart and `parent` the view,
// so the caller frees none of them singly.
extern "C" Q_DECL_EXPORT QWidget* clavorinRunChart(const RunReport::Series& run, QWidget* parent)
{
    // The loader finds the function by name and calls it through this pointer type, so a signature
    // changed on one side only must stop the build.
    static_assert(std::is_same_v<decltype(&clavorinRunChart), RunChart::Function>);
    auto* chart = new QChart;
    const bool dark = parent->palette().color(QPalette::Window).lightness() < 128;
    chart->setTheme(dark ? QChart::ChartThemeDark : QChart::ChartThemeLight);
    const RunChart::Colours colours = RunChart::colours(dark);
    chart->setBackgroundBrush(colours.background);
    chart->setBackgroundRoundness(0);
    chart->legend()->setAlignment(Qt::AlignBottom);

    // Named apart from the result line's 速度 and 正确率, which follow the test's own rules.
    auto* speed = new QLineSeries;
    speed->setName(QStringLiteral("输入速度（含已改正的）"));
    speed->setPointsVisible(true);
    auto* accuracy = new QLineSeries;
    accuracy->setName(QStringLiteral("打对率（含已改正的）"));
    accuracy->setPointsVisible(true);
    // Floors for the axes: a run without points or mistakes still gets 0 to 5 seconds, and 0 to 11
    // before rounding for speed.
    double fastest = 10;
    double end = 5;
    for (const RunReport::Point& point : run.points) {
        speed->append(point.seconds, point.perMinute);
        accuracy->append(point.seconds, point.accuracy);
        fastest = std::max(fastest, point.perMinute);
        end = std::max(end, point.seconds);
    }
    auto* mistakes = new QScatterSeries;
    mistakes->setName(QStringLiteral("错字"));
    mistakes->setMarkerSize(7);

    // Marked on the zero line; a mistake later than the last point lengthens the time axis to keep
    // it in sight.
    for (const double second : run.mistakes) {
        mistakes->append(second, 0);
        end = std::max(end, second);
    }
    chart->addSeries(speed);
    chart->addSeries(accuracy);
    chart->addSeries(mistakes);
    // After the theme has given them its colours.
    speed->setPen(QPen(colours.speed, 2));
    accuracy->setPen(QPen(colours.accuracy, 2));
    mistakes->setColor(colours.mistakes);
    mistakes->setBorderColor(colours.mistakes);

    auto* time = new QValueAxis;
    time->setTitleText(QStringLiteral("时间（秒）"));
    time->setRange(0, end);
    time->applyNiceNumbers();
    time->setLabelFormat(QStringLiteral("%d"));
    auto* perMinute = new QValueAxis;
    perMinute->setTitleText(QStringLiteral("输入速度（字/分）"));
    // A tenth of headroom: a fastest point of 200 asks for 220, which is then rounded.
    perMinute->setRange(0, fastest * 1.1);
    perMinute->applyNiceNumbers();
    perMinute->setLabelFormat(QStringLiteral("%d"));
    auto* percent = new QValueAxis;
    percent->setTitleText(QStringLiteral("打对率（%）"));
    percent->setRange(0, 100);
    percent->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(time, Qt::AlignBottom);
    chart->addAxis(perMinute, Qt::AlignLeft);
    chart->addAxis(percent, Qt::AlignRight);
    // The casts give the braced list one element type, which the loop needs.
    for (QAbstractSeries* series : {static_cast<QAbstractSeries*>(speed), static_cast<QAbstractSeries*>(mistakes)}) {
        series->attachAxis(time);
        series->attachAxis(perMinute);
    }
    accuracy->attachAxis(time);
    accuracy->attachAxis(percent);

    auto* view = new QChartView(chart, parent);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(560, 300);
    view->setFocusPolicy(Qt::NoFocus);
    return view;
}
