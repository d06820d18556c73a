#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

// Start-up geometry of the window, in twips (1/1440 inch, 15 to a device-independent pixel).
// Plain arithmetic, so that every number of the layout can be checked without a screen.
namespace Layout {

constexpr int twipsPerPixel = 15;
constexpr int lineHeight = 270;  // one line box, 18 px
constexpr int pairHeight = 2 * lineHeight;
constexpr int twipsPerColumn = 110;  // room for one single-byte character of the line font
constexpr int firstTypingLeft = 30;

constexpr int fromPixels(int px)
{
    return px * twipsPerPixel;
}

// Nearest whole pixel; halves round away from zero.
constexpr int toPixels(int twips)
{
    return twips >= 0 ? (twips + twipsPerPixel / 2) / twipsPerPixel : -((-twips + twipsPerPixel / 2) / twipsPerPixel);
}

QSize fromPixels(QSize px);
QPoint toPixels(QPoint twips);

// Title: font size in points and shadow offset, both from the window's outer width.
constexpr int titlePointSize(int windowWidth)
{
    return windowWidth / 200;
}
constexpr int shadowOffset(int windowWidth)
{
    return windowWidth / 400;
}

// Top-left corner of the blue title: centred on the window's outer width, its lower edge on the
// middle of the client area. The white and black copies sit one shadow offset up-left and
// down-right of it.
QPoint placeTitle(int windowWidth, int clientHeight, QSize labelSize);

struct Grid {
    int pairs = 0;         // line pairs the client area holds
    int columns = 0;       // single-byte characters to a line
    int clientWidth = 0;   // the client area's width
    int clientHeight = 0;  // its height once trimmed to whole line pairs
};
// window: the outer size; nonClient: what the outer frame has around the client area (the window
// manager's frame, a caption drawn by the program, the menu bar).
Grid computeGrid(QSize window, QMargins nonClient);

constexpr int referenceTop(int i)
{
    return lineHeight * (i * 2);
}
constexpr int typingTop(int i)
{
    return lineHeight * (1 + i * 2);
}
constexpr int typingLeft(int i)
{
    return i == 0 ? firstTypingLeft : 0;
}

}  // namespace Layout
