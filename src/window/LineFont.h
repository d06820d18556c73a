#pragma once

#include <QFont>
#include <QStringList>

// The font of the line boxes. Reference and typing lines must line up column by column, so a
// single-byte character has to be exactly half as wide as a double-byte one, and a line of text
// has to fit the 18 px box. A request is not trusted: fontconfig falls back silently, so each
// candidate is measured and the first that fits is taken.
namespace LineFont {

constexpr int preferredPixelSize = 14;  // 10.5 points at 96 dpi
constexpr int smallestPixelSize = 10;
constexpr int maxHeight = 18;

QStringList candidateFamilies();
QFont make(const QString& family, int pixelSize);
// True when the font has the half/full-width grid and fits the box.
bool fits(const QFont& font);
// The first candidate that fits, largest size first; a fixed-pitch system font as a last resort.
QFont choose();

}  // namespace LineFont
