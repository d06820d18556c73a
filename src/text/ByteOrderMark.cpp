#include "text/ByteOrderMark.h"

#include <array>

namespace {

struct Mark {
    QByteArrayView bytes;
    Encoding encoding;
};

// Longer marks first: the UTF-32LE mark begins with the UTF-16LE one.
const std::array<Mark, 5> marks{{
    {QByteArrayView("\xFF\xFE\x00\x00", 4), Encoding::Utf32LE},
    {QByteArrayView("\x00\x00\xFE\xFF", 4), Encoding::Utf32BE},
    {QByteArrayView("\xEF\xBB\xBF", 3), Encoding::Utf8},
    {QByteArrayView("\xFF\xFE", 2), Encoding::Utf16LE},
    {QByteArrayView("\xFE\xFF", 2), Encoding::Utf16BE},
}};

}  // namespace

std::optional<ByteOrderMark> byteOrderMark(QByteArrayView head, bool atEnd)
{
    for (const Mark& mark : marks) {
        if (head.size() < mark.bytes.size()) {
            // Could still become this mark: wait, unless nothing more is coming.
            if (!atEnd && mark.bytes.startsWith(head))
                return std::nullopt;
            continue;
        }
        if (head.startsWith(mark.bytes))
            return ByteOrderMark{mark.encoding, mark.bytes.size()};
    }
    return ByteOrderMark{};
}
