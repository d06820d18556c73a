#pragma once

#include "typing/RunReport.h"

#include <QColor>

class QWidget;

// What the chart module (RunChart.cpp, loaded when the result box's details are first opened) and
// the program that loads it (RunDetails.cpp) agree on.
namespace RunChart {

// The module's one function, exported under this name: the chart of a run, a child of `parent`.
inline constexpr char symbol[] = "clavorinRunChart";
using Function = QWidget* (*)(const RunReport::Series& run, QWidget* parent);

// The chart's colours, on a light or a dark background: every line stands out at least 3 to 1 from
// it, as lines a reader must see should.
struct Colours {
    QColor background;
    QColor speed;
    QColor accuracy;
    QColor mistakes;
};
inline Colours colours(bool dark)
{
    if (dark)
        return {QColor(0x20, 0x22, 0x28), QColor(0x6c, 0xb4, 0xff), QColor(0xff, 0xb0, 0x4d), QColor(0xff, 0x50, 0x50)};
    return {QColor(Qt::white), QColor(0x1d, 0x4f, 0x91), QColor(0x9a, 0x50, 0x00), QColor(0xff, 0x00, 0x00)};
}

}  // namespace RunChart
