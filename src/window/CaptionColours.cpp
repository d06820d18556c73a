#include "window/CaptionColours.h"

#include <QPalette>

#include <algorithm>
#include <cmath>

namespace {

double relativeLuminance(const QColor& colour)
{
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

}  // namespace

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

CaptionColours captionColours(const QPalette& palette)
{
    CaptionColours colours{palette.color(QPalette::Active, QPalette::Highlight),
                           palette.color(QPalette::Active, QPalette::HighlightedText)};
    // Away from the text's lightness, a step at a time, keeping the hue: the theme's colour, only
    // deeper or paler.
    const bool darken = relativeLuminance(colours.text) > relativeLuminance(colours.background) ||
                        relativeLuminance(colours.text) > 0.18;
    QColor hsl = colours.background.toHsl();
    for (int step = 0; step < 256 && contrastRatio(colours.background, colours.text) < minimumContrast; ++step) {
        const int lightness = std::clamp(hsl.lightness() + (darken ? -4 : 4), 0, 255);
        hsl.setHsl(hsl.hue(), hsl.saturation(), lightness, hsl.alpha());
        colours.background = hsl.toRgb();
        if (lightness == 0 || lightness == 255)
            break;
    }
    // A text of middling grey that no background makes readable: black or white instead.
    if (contrastRatio(colours.background, colours.text) < minimumContrast)
        colours.text = contrastRatio(colours.background, Qt::black) > contrastRatio(colours.background, Qt::white)
                           ? QColor(Qt::black)
                           : QColor(Qt::white);
    return colours;
}
