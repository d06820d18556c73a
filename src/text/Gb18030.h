#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The structure of GB18030 (and of GBK, its subset), for feeding Qt's codec whole characters and
// for English, which keeps little of a Chinese text. The mapping itself is the codec's.

// The length of the character at bytes[i], or 0 when the bytes end inside it. A broken sequence is
// measured as the codec reads it: its lead byte is a character of its own, except that 0xFF is
// taken along as a broken second byte.
qsizetype gb18030CharacterLength(QByteArrayView bytes, qsizetype i);

// The length of the longest prefix of `bytes` that ends between two characters, when bytes[0]
// starts one.
qsizetype gb18030CompletePrefix(QByteArrayView bytes);

// Where the last character of `whole` (whole characters) starts.
qsizetype gb18030LastCharacterStart(QByteArrayView whole);

// Code page 936 writes the euro sign as the single byte 0x80, which GB18030 leaves out (it has the
// sign at A2 E3): `chunk` with each such 0x80 written as A2 E3, in `buffer` where it differs.
QByteArrayView withEuroSigns(QByteArrayView chunk, QByteArray& buffer);

// Of the characters of `chunk` (whole characters) that start before `end`, only those English
// keeps, in `buffer`: the single bytes, the lone 0x80 (as A2 E3), and the longer sequences the
// codec reads as a character English may keep (PracticeText::mayBeKeptInEnglish), and any a
// backspace follows. Decoding the rest would cost the most, to be dropped.
QByteArrayView englishCharacters(QByteArrayView chunk, qsizetype end, QByteArray& buffer);
