#pragma once

#include "typing/RunRecord.h"
#include "window/MessageBox.h"

#include <memory>

// The box that ends a run, titled "考试结束": the result line, and the details of the run worked out
// from its record (endMs: how long the run lasted), made when the box's button first opens them,
// the chart module loaded then.
std::unique_ptr<MessageBox> makeResultBox(const QString& result, const RunRecord& record, qint64 endMs,
                                          QWidget* parent = nullptr);
