#pragma once

#include "typing/RunReport.h"

#include <QString>

class QWidget;

// The details of a run for the result box: a chart of it (where Qt Charts can be loaded), and the
// same as text that a screen reader reads and Ctrl+C copies: the characters missed most and what
// was typed instead, the corrections, speed and accuracy over time; `result`, the box's result
// line, said again beside the end's figures. `run`: the record's series (RunReport::series).
QWidget* makeRunDetails(const RunRecord& record, const RunReport::Series& run, qint64 endMs, const QString& result,
                        QWidget* parent);

// The file name the build gave the chart module; empty where it was built without Qt Charts.
QString runChartModuleFile();
// Where the chart module was looked for, and whether it was found; empty before the first try.
QString runChartModule();
