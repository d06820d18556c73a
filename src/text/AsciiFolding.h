#pragma once

#include <QHash>
#include <QString>

// What an English typist types for a character of a Latin text that the keyboard lacks: curly
// quotes and apostrophes as " and ', dashes as -, the ellipsis as ..., no-break and other spaces
// (the ideographic one too) as a space, accented letters as their base letters. ICU's Latin-ASCII
// transliteration does it; Chinese and Japanese punctuation and fullwidth forms are left as they
// are (English drops them).
class AsciiFolding {
public:
    // Whether the character is one that may fold (a Latin letter, a space, Western punctuation);
    // what it folds to may still be nothing English keeps.
    static bool folds(QChar c);
    // The character folded, or the character itself where it doesn't fold. Each character is
    // folded alone, so the result doesn't depend on where a file's pieces end.
    QString fold(QChar c);

private:
    QHash<char16_t, QString> m_folded;
};
