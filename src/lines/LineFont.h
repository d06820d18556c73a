#pragma once

#include <QFont>
#include <QStringList>

// The font of the line boxes. Reference and typing lines must line up column by column: every
// single-byte character exactly one column wide and every double-byte character exactly two, no
// wider than the grid's columns, no taller than a line box. A request is not trusted (fontconfig
// falls back silently), so each candidate is measured at each size.
namespace LineFont {

constexpr int preferredPixelSize = 14;  // 10.5 points at 96 dpi
constexpr int smallestPixelSize = 10;

// Families in the order they are preferred: Song faces like the one texts were set in, then the
// CJK fonts desktops commonly ship, monospaced ones first.
QStringList candidateFamilies();
QFont make(const QString& family, int pixelSize);

// How a font measures up against a grid of columns `columnWidth` pixels wide in lines `lineHeight`
// pixels tall.
struct Measure {
    bool unclipped = false;  // no character wider than its columns, no line taller than its box
    int misfits = 0;         // characters of the test off the one- and two-column grid
    bool aligned() const { return unclipped && misfits == 0; }
};
Measure measure(const QFont& font, qreal columnWidth, int lineHeight);

struct Choice {
    QFont font;
    bool aligned = false;  // false: the best font there is, with some columns out of line
};
// The first candidate that aligns, largest size first; where none does, the unclipped one with
// the fewest misfits (a fixed-pitch system font among them).
Choice choose(qreal columnWidth, int lineHeight);

}  // namespace LineFont
