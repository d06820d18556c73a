#include "Layout.h"

#include <algorithm>

namespace Layout {

QSize fromPixels(QSize px)
{
    return {fromPixels(px.width()), fromPixels(px.height())};
}

QPoint toPixels(QPoint twips)
{
    return {toPixels(twips.x()), toPixels(twips.y())};
}

QPoint placeTitle(int windowWidth, int scaleHeight, QSize labelSize)
{
    return {(windowWidth - labelSize.width()) / 2, scaleHeight / 2 - labelSize.height()};
}

Grid computeGrid(QSize window, QMargins nonClient)
{
    Grid grid;
    grid.scaleWidth = window.width() - nonClient.left() - nonClient.right();
    const int nonClientHeight = nonClient.top() + nonClient.bottom();
    // A screen too small for one line pair still gets one, so that a loaded text always has a line.
    grid.maxLines = std::max(1, (window.height() - nonClientHeight) / pairHeight);
    grid.scaleHeight = grid.maxLines * pairHeight;
    grid.windowHeight = grid.scaleHeight + nonClientHeight;
    grid.lineWidth = grid.scaleWidth / twipsPerColumn;
    return grid;
}

}  // namespace Layout
