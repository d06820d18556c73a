#include "window/ResultBox.h"

#include "window/RunDetails.h"

std::unique_ptr<MessageBox> makeResultBox(const QString& result, const RunRecord& record, qint64 endMs, QWidget* parent)
{
    auto box = std::make_unique<MessageBox>(MessageBox::Icon::Information, QStringLiteral("考试结束"), result, parent);
    box->setDetails([=](QWidget* into) { return makeRunDetails(record, endMs, result, into); },
                    [=] { return RunReport::text(record, endMs, result); });
    return box;
}
