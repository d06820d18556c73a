#pragma once

#include <QByteArrayView>

// Whether a text without a byte-order mark is UTF-8, judged on its first stretch of non-ASCII bytes
// (ASCII reads the same in every encoding read here).

// How many bytes, from the first non-ASCII byte on, the judgement reads: up to the 256th non-ASCII
// byte or for 64 KiB, whichever comes first: in Chinese text a hundred characters or more. -1
// while `bytes` (which start at the first non-ASCII byte) are not yet that many and the file may go
// on.
qsizetype judgedStretchLength(QByteArrayView bytes);

// UTF-8 where the non-ASCII bytes of the stretch are mostly valid sequences, with a few stray
// bytes (a joined or cut file, a Latin-1 letter pasted into UTF-8): at least sixteen bytes of valid
// sequences to a stray byte; or, however few they are, at least twice as many where each stray
// byte stands alone among ASCII. GBK text forms a valid sequence about once in
// five characters, and its failing bytes stand beside other non-ASCII bytes.
bool isMostlyUtf8(QByteArrayView stretch);

struct Utf8Count {
    qsizetype validSequences = 0;
    qsizetype validBytes = 0;      // in those sequences
    qsizetype strayBytes = 0;      // no part of a valid sequence
    qsizetype loneStrayBytes = 0;  // of those, bytes with no other non-ASCII byte beside them
};
// Sequences as Unicode's table 3-7 has them: no overlong forms, no surrogates, nothing past
// U+10FFFF. A broken sequence counts its bytes up to the first that breaks it; one cut off at the
// end doesn't count (the next piece may finish it).
Utf8Count countUtf8(QByteArrayView bytes);

// The length of the longest prefix of `bytes` that doesn't end inside a sequence.
qsizetype utf8CompletePrefix(QByteArrayView bytes);
