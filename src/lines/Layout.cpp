#include "lines/Layout.h"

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

QPoint placeTitle(int windowWidth, int clientHeight, QSize labelSize)
{
    return {(windowWidth - labelSize.width()) / 2, clientHeight / 2 - labelSize.height()};
}

Grid computeGrid(QSize window, QMargins nonClient)
{
    Grid grid;
    grid.clientWidth = window.width() - nonClient.left() - nonClient.right();
    const int nonClientHeight = nonClient.top() + nonClient.bottom();
    // A screen too small for one line pair still gets one, so that a loaded text always has a line.
    grid.pairs = std::max(1, (window.height() - nonClientHeight) / pairHeight);
    grid.clientHeight = grid.pairs * pairHeight;
    grid.columns = grid.clientWidth / twipsPerColumn;
    return grid;
}

}  // namespace Layout
