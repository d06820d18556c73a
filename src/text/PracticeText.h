#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>

class AsciiFolding;

// Turning the lines of a file into the practice text of a mode, and dealing it into lines.
namespace PracticeText {

enum class Mode {
    English,
    Chinese,
};
inline constexpr int modeCount = 2;

// What makes a mode, a row each (traitsOf): a further mode is a row more, not a branch in the code
// that reads, deals, scores or shows its texts.
struct ModeTraits {
    Mode mode;
    // Its characters: those code page 936 (GBK), the code page practice texts were made for, writes
    // in this many bytes (English: ASCII and the euro sign; Chinese: the two-byte characters). Each
    // takes as many single-byte columns of a line.
    int width;
    // Typographic characters folded to the ASCII a typist types (AsciiFolding), and fullwidth
    // punctuation beside a letter or digit.
    bool foldsToAscii;
    // What the ideographic space becomes where the mode keeps it; 0: itself.
    char16_t ideographicSpaceAs;
    // What a line break of the file becomes; 0: nothing, the lines run together.
    char16_t lineBreakAs;
    // Few of a file's characters are kept: a decoder may skip, undecoded, what can't be (mayKeep).
    bool keepsFew;
    const char16_t* heading;      // the result's first words
    const char16_t* dialogTitle;  // the open dialog's title
};
const ModeTraits& traitsOf(Mode mode);

// Bytes a character takes in code page 936 (GBK), the code page practice texts were made for: 1 or 2. 0 for
// what no practice text keeps: characters GBK can't write (a byte-order mark, a no-break or zero-width space,
// line separators, Hangul, signs GBK lacks, anything outside the Basic Multilingual Plane), NUL, and private-use
// code points, which no input method types and no font draws. Whatever the file's encoding, a mode keeps
// exactly what a GBK file could have held.
int characterWidth(QChar c);

// What a mode makes of a character: the character itself, its stand-in (the ideographic space
// becomes a fullwidth comma in Chinese), or a null QChar when the mode drops it. Control
// characters are dropped in both modes (no one can type them), the tab excepted.
QChar filter(Mode mode, QChar c);

// Whether a mode may keep anything of a character: the character itself, its stand-in, or what it
// may fold to (in English a curly quote, an accented letter).
bool mayKeep(Mode mode, QChar c);

// Characters to a reference line: the line's single-byte columns divided by the mode's width.
int charactersPerLine(int columns, Mode mode);

// Collects the filtered text of a file line by line, already trimmed of spaces at both ends,
// keeping at most `limit` characters: what can reach the screen. full() says when reading on can
// no longer change the result. In English, typographic characters are folded to the ASCII a
// typist types (AsciiFolding).
class Collector {
public:
    Collector(Mode mode, qsizetype limit);
    ~Collector();
    Collector(const Collector&) = delete;
    Collector& operator=(const Collector&) = delete;

    // Characters of the current file line; line breaks are not passed here. A backspace takes
    // back the character before it, as a terminal shows overstruck text (a manual page saved
    // with its bold and underline: N backspace N).
    void addCharacters(QStringView characters);
    // The current file line has ended.
    void endLine();
    bool full() const { return m_full; }
    // The practice text; call once the file is read (or full() is true).
    QString finish();

private:
    // before, next: the characters around it on the line, where there are.
    void keep(QChar c, QChar before, QChar next);
    void append(QChar c);

    const ModeTraits& m_traits;
    qsizetype m_limit;
    QString m_text;
    bool m_full = false;
    QChar m_held;        // the line's last character, kept back until no backspace can take it back
    QChar m_beforeHeld;  // the one before it
    std::unique_ptr<AsciiFolding> m_folding;
};

// Reference lines of `width` characters each, each trimmed of spaces at both ends, at most
// `pairs` of them (the line pairs of the grid).
QStringList deal(const QString& text, int width, int pairs);

// Spaces (U+0020 only) removed from both ends.
QString trimSpaces(QStringView text);

}  // namespace PracticeText
