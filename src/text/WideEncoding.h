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
