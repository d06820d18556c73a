/*
 * Assembles the details of a finished run: a chart on top when a separately loaded module supplies
 * one, and below it a read-only text report made from the same series. The module is searched for
 * when details are first built, and the outcome, found or not, is kept for the rest of the
 * process. Without a chart the widget holds just the text.
 */
#include "window/RunDetails.h"

#include "window/chart/RunChart.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

using ChartFunction = RunChart::Function;

QString s_modulePath;

// The chart module beside the program (a build, and on Windows) or where it is installed.
ChartFunction chartFunction()
{
    // The static's initialiser runs once, so a failed search is remembered too and is not tried
    // again.
    static ChartFunction function = [] {
        const QString name = runChartModuleFile();
        const QStringList places{QCoreApplication::applicationDirPath() + u'/' + name,
                                 QStringLiteral(CLAVORIN_MODULE_DIR) + u'/' + name};
        for (const QString& place : places) {
            // With an empty name the path would be the folder itself, which can exist and so pass
            // the test below.
            if (name.isEmpty())
                break;
            if (!QFileInfo::exists(place))
                continue;
            // Destroying a QLibrary does not unload the library, so the function pointer stays
            // valid after this local is gone.
            QLibrary library(place);
            if (auto found = reinterpret_cast<ChartFunction>(library.resolve(RunChart::symbol))) {
                s_modulePath = place;
                return found;
            }
        }
        s_modulePath = QStringLiteral("(none)");
        return ChartFunction(nullptr);
    }();
    return function;
}

}  // namespace

QString runChartModuleFile()
{
#ifdef CLAVORIN_CHART_MODULE
    return QStringLiteral(CLAVORIN_CHART_MODULE);
#else
    return {};
#endif
}

QString runChartModule()
{
    return s_modulePath;
}

QWidget* makeRunDetails(const RunRecord& record, const RunReport::Series& run, qint64 endMs, const QString& result,
                        QWidget* parent)
{
    auto* details = new QWidget(parent);
    details->setObjectName(QStringLiteral("runDetails"));
    auto* layout = new QVBoxLayout(details);
    layout->setContentsMargins(0, 0, 0, 0);
    if (const ChartFunction chart = chartFunction()) {
        QWidget* view = chart(run, details);
        view->setObjectName(QStringLiteral("runChart"));
        // The chart is pictures; the text below says the same.
        view->setAccessibleName(QStringLiteral("速度与正确率图（文字见下）"));
        layout->addWidget(view);
    }
    auto* text = new QPlainTextEdit(RunReport::text(record, run, endMs, result), details);
    text->setObjectName(QStringLiteral("runReport"));
    text->setAccessibleName(QStringLiteral("详细信息"));
    text->setReadOnly(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setMinimumSize(560, 180);
    layout->addWidget(text);
    return details;
}
