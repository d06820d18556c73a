#pragma once

#include <QFont>
#include <QLocale>
#include <QRawFont>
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

// The characters people take for one another when a face draws them alike: each pair must differ
// in at least `distinctPixels` pixels at the face's size.
constexpr int distinctPixels = 4;
QStringList confusablePairs();
// The fewest pixels in which a pair of `face` differs; its pairs are told apart from
// distinctPixels on.
int leastDifference(const QRawFont& face, const QStringList& pairs = confusablePairs());

// Monospaced faces for the printable ASCII characters, in the order they are preferred.
QStringList asciiFamilies();
// A face for the printable ASCII characters where the line font draws some of them alike (AR PL
// UMing's l and 1, O and 0 at 1x and 1.5x): the first installed face of asciiFamilies(), at the
// largest size up to the line font's whose glyphs fit the line font's cells and its line, that
// tells them apart. Invalid where the line font tells them apart itself, or no face does. Each
// character still stands in its cell: only the glyph comes from this face.
QRawFont asciiFace(const QFont& lineFont);
// Whether the lines mark their zeros (a dot in the middle, as many programmers' faces draw it):
// where the face the ASCII characters are drawn in (`ascii`, or the line font's where invalid)
// draws 0 like O, and no installed face draws them apart (only Noto Sans CJK, at 12 px).
bool marksZero(const QFont& lineFont, const QRawFont& ascii);
// What to install where no installed font aligns the columns, in Chinese or English: the Song face
// of the system the program runs on.
QString installAdvice(QLocale::Language language = QLocale::Chinese);
// The family of Latin text set beside the lines (the window's title): the line font's where it is
// one of asciiFamilies(), else the first of them installed, else the line font's. Chosen by name,
// with no glyph drawn, so that the window's first frame need not wait for asciiFace.
QString latinFamily(const QString& lineFamily);

}  // namespace LineFont
