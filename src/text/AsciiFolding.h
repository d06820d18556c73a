#pragma once

#include <QHash>
#include <QString>

// What an English typist types for a character the keyboard lacks: curly quotes and apostrophes as
// " and ', dashes as -, the ellipsis as ..., every kind of space as a space, accented letters as
// their base letters, fullwidth forms as the ASCII they stand for, symbols as ICU writes them in
// ASCII (½ as " 1/2", © as "(C)", ™ as "TM", → as "->"). ICU's Latin-ASCII transliteration does
// it, of the character or, where that leaves it outside ASCII, of its compatibility form (NFKC);
// a character it doesn't wholly turn into ASCII folds to nothing. Chinese, Japanese and Korean
// characters and the CJK punctuation don't fold (English drops them).
class AsciiFolding {
public:
    // Whether the character is one that may fold; what it folds to may still be nothing.
    static bool folds(QChar c);
    // A fullwidth form of an ASCII character (U+FF01 to U+FF5E).
    static bool isFullwidthAscii(QChar c) { return c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E; }
    // The character folded: ASCII only, or nothing; the character itself where it doesn't fold.
    // Each character is folded alone, so the result doesn't depend on where a file's pieces end.
    QString fold(QChar c);

private:
    QHash<char16_t, QString> m_folded;
};
