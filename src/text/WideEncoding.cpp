#include "text/WideEncoding.h"

#include <QChar>

namespace {

bool isCharacter(char32_t u)
{
    return u != 0 && u <= 0x10FFFF && !QChar::isSurrogate(u) && QChar::category(u) != QChar::Other_NotAssigned;
}

// The number of characters below U+0100 in a reading that holds, -1 where it doesn't.
qsizetype utf32Reading(QByteArrayView bytes, bool littleEndian)
{
    qsizetype low = 0;
    for (qsizetype i = 0; i + 4 <= bytes.size(); i += 4) {
        const auto b = [&](int k) { return char32_t(uchar(bytes[i + (littleEndian ? 3 - k : k)])); };
        const char32_t u = b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
        if (!isCharacter(u))
            return -1;
        low += u < 0x100;
    }
    return low;
}

qsizetype utf16Reading(QByteArrayView bytes, bool littleEndian)
{
    const auto unit = [&](qsizetype i) {
        const char16_t first = uchar(bytes[i]);
        const char16_t second = uchar(bytes[i + 1]);
        return littleEndian ? char16_t(second << 8 | first) : char16_t(first << 8 | second);
    };
    const qsizetype units = bytes.size() / 2;
    qsizetype low = 0;
    for (qsizetype k = 0; k < units; ++k) {
        const char16_t u = unit(2 * k);
        char32_t c = u;
        if (QChar::isHighSurrogate(u)) {
            if (k + 1 == units)
                break;  // its pair may follow the head
            const char16_t next = unit(2 * (k + 1));
            if (!QChar::isLowSurrogate(next))
                return -1;
            c = QChar::surrogateToUcs4(u, next);
            ++k;
        }
        if (!isCharacter(c))
            return -1;
        low += c < 0x100;
    }
    return low;
}

// The reading that holds with more low characters; Unknown where neither does or they tie.
Encoding better(qsizetype little, qsizetype big, Encoding ifLittle, Encoding ifBig)
{
    if (little > big && little > 0)
        return ifLittle;
    if (big > little && big > 0)
        return ifBig;
    return Encoding::Unknown;
}

}  // namespace

Encoding wideEncoding(QByteArrayView head, bool atEnd)
{
    if (!head.contains('\0'))
        return Encoding::Unknown;
    if (head.size() >= 4 && (!atEnd || head.size() % 4 == 0)) {
        // The structure alone is strong enough here: every fourth byte or two NUL in a row.
        const qsizetype little = utf32Reading(head, true);
        const qsizetype big = utf32Reading(head, false);
        if (little >= 0 && big < 0)
            return Encoding::Utf32LE;
        if (big >= 0 && little < 0)
            return Encoding::Utf32BE;
        const Encoding utf32 = better(little, big, Encoding::Utf32LE, Encoding::Utf32BE);
        if (utf32 != Encoding::Unknown)
            return utf32;
    }
    if (atEnd && head.size() % 2 != 0)
        return Encoding::Unknown;
    return better(utf16Reading(head, true), utf16Reading(head, false), Encoding::Utf16LE, Encoding::Utf16BE);
}
