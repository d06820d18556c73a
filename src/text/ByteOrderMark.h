#pragma once

#include "text/Encoding.h"

#include <QByteArrayView>

#include <optional>

// What a byte-order mark at the start of a file says.
struct ByteOrderMark {
    Encoding encoding = Encoding::Unknown;  // Unknown: the file has no mark
    qsizetype length = 0;
};

// The mark at the start of `head`, the first bytes of a file; nullopt while they are too few to
// tell and the file may go on (atEnd false). FF FE 00 00 is UTF-32LE, not UTF-16LE starting with
// a NUL character.
std::optional<ByteOrderMark> byteOrderMark(QByteArrayView head, bool atEnd);
