#include "window/MenuBar.h"

#include <QPainter>
#include <QProxyStyle>

namespace {

const QString diamond = QStringLiteral("◆");

// Room for a diamond at the start and between the items, where styles leave only a few pixels;
// and Alt alone reaching the bar only where the bar allows it.
class DiamondSpacing : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        // Asked at every key event while Alt is down, so a change takes effect at once.
        if (hint == SH_MenuBar_AltKeyNavigation) {
            if (const auto* bar = qobject_cast<const MenuBar*>(widget); bar && !bar->altReachesBar())
                return 0;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if ((metric == PM_MenuBarItemSpacing || metric == PM_MenuBarHMargin) && widget)
            return widget->fontMetrics().horizontalAdvance(diamond) +
                   2 * QProxyStyle::pixelMetric(metric, option, widget) + 4;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

}  // namespace

MenuBar::MenuBar(QWidget* parent)
    : QMenuBar(parent)
{
    auto* style = new DiamondSpacing;
    style->setParent(this);
    setStyle(style);
}

QList<QRect> MenuBar::decorationRects() const
{
    QList<QRect> rects;
    const QList<QAction*> items = actions();
    if (items.isEmpty())
        return rects;
    const int width = fontMetrics().horizontalAdvance(diamond);
    const auto gapAt = [&](int left, int right) { return QRect((left + right - width) / 2, 0, width, height()); };
    int left = 0;
    for (QAction* item : items) {
        const QRect r = actionGeometry(item);
        rects << gapAt(left, r.left());
        left = r.right() + 1;
    }
    rects << gapAt(left, left + style()->pixelMetric(QStyle::PM_MenuBarItemSpacing, nullptr, this));
    return rects;
}

void MenuBar::paintEvent(QPaintEvent* event)
{
    QMenuBar::paintEvent(event);
    QPainter painter(this);
    // As a dimmed item would be.
    painter.setPen(palette().color(QPalette::Disabled, QPalette::ButtonText));
    for (const QRect& rect : decorationRects())
        painter.drawText(rect, Qt::AlignCenter, diamond);
}
