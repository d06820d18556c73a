#pragma once

#include "text/Encoding.h"

#include <QByteArrayView>

// UTF-16 and UTF-32 without a byte-order mark, told from the structure of a file's first bytes.
// Text in them has NUL bytes (the high bytes of ASCII, line breaks included, or of every UTF-32
// character); text in the 8-bit encodings has none. Of the readings that hold (every unit a
// character Unicode assigns, no NUL character, surrogates paired), the one with more characters
// from the first 256 wins; the detectors at hand don't tell Chinese UTF-16 without a mark.

// How much of the start of a file the judgement reads.
constexpr qsizetype wideHeadLength = 4096;

// The encoding of a file starting with `head`: Unknown where the head has no NUL byte or no
// reading holds. atEnd: the head is the whole file, whose length then counts too.
Encoding wideEncoding(QByteArrayView head, bool atEnd);

// UTF-16 of Chinese text with no ASCII and no line break, which has no NUL byte to tell it by (but
// where a character has one: 一 is U+4E00), where wideEncoding() says nothing: the reading, in
// one byte order only, where nearly every unit is an ideograph or Chinese punctuation
// (chineseSharePercent of at least chineseUnitsNeeded), a quarter of them below U+8000, with a
// comma or a stop of Chinese sentences, a quarter of the bytes outside ASCII, and the GBK reading
// has faults. Unknown otherwise.
constexpr qsizetype chineseUnitsNeeded = 8;
constexpr int chineseSharePercent = 95;
Encoding chineseWideEncoding(QByteArrayView head, bool atEnd);
