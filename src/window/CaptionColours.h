#pragma once

#include <QColor>

class QPalette;

// The colours of the caption the window draws itself: the palette's selection colours, which a
// desktop's title bars follow, made readable where they are not (white on a light blue, as many
// palettes have them): the background is darkened, or lightened under dark text, until the text
// stands out at least `minimumContrast` to 1.
struct CaptionColours {
    QColor background;
    QColor text;
};

constexpr double minimumContrast = 4.5;

// The contrast ratio of two colours as readability guidelines (WCAG 2) define it: 1 to 21.
double contrastRatio(const QColor& a, const QColor& b);
CaptionColours captionColours(const QPalette& palette);
