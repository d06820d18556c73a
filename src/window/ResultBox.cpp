/*
 * Builds the box that ends a run and gives it two callbacks, one for the details widget and one
 * for the copied text.
 */
#include "window/ResultBox.h"

#include "typing/RunReport.h"
#include "window/RunDetails.h"

#include <optional>

std::unique_ptr<MessageBox> makeResultBox(const QString& result, const RunRecord& record, qint64 endMs, QWidget* parent)
{
    auto box = std::make_unique<MessageBox>(BoxIcon::Information, QStringLiteral("考试结束"), result, parent);
    // The run over time, worked out once: when the details are first opened or copied.
    auto worked = std::make_shared<std::optional<RunReport::Series>>();
    // Captures are copies, so the callbacks can run after this function returns; the shared
    // pointer lets them use one series.
    const auto series = [=]() -> const RunReport::Series& {
        if (!*worked)
            *worked = RunReport::series(record, endMs);
        return **worked;
    };
    box->setDetails([=](QWidget* into) { return makeRunDetails(record, series(), endMs, result, into); },
                    [=] { return RunReport::text(record, series(), endMs, result); });
    return box;
}
