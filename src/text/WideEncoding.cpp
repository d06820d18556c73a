#include "text/WideEncoding.h"

#include "text/EncodingDetector.h"

#include <QChar>

#include <algorithm>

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

// Of a UTF-16 reading that holds, how many units are Chinese: ideographs, CJK and general
// punctuation, fullwidth forms; -1 where the reading doesn't hold. Also how many are below U+8000,
// where most of the commonest characters are (一 不 了 人 我 在 是 有 的, and the punctuation):
// Shift-JIS, and GBK's rarest characters, read as ideographs from U+8140 up only; and how many are
// the commas and stops of Chinese sentences, which no other encoding's bytes read as.
qsizetype chineseUnits(QByteArrayView bytes, bool littleEndian, qsizetype& low, qsizetype& stops)
{
    qsizetype chinese = 0;
    low = 0;
    stops = 0;
    for (qsizetype i = 0; i + 2 <= bytes.size(); i += 2) {
        const char16_t first = uchar(bytes[i]);
        const char16_t second = uchar(bytes[i + 1]);
        const char16_t u = littleEndian ? char16_t(second << 8 | first) : char16_t(first << 8 | second);
        if (QChar::isSurrogate(u))
            return -1;  // Chinese of the Basic Multilingual Plane is what this reading is for
        if (!isCharacter(u))
            return -1;
        const bool isChinese = QChar::script(u) == QChar::Script_Han || (u >= 0x2000 && u <= 0x206F) ||
                               (u >= 0x3000 && u <= 0x303F) || (u >= 0xFF00 && u <= 0xFFEF);
        chinese += isChinese;
        low += isChinese && u < 0x8000;
        stops += QStringView(u"、。，！？：；").contains(QChar(u));
    }
    return chinese;
}

}  // namespace

Encoding chineseWideEncoding(QByteArrayView head, bool atEnd)
{
    // Enough characters to tell, whole ones. (A NUL byte may be there: 一 is U+4E00.)
    if (head.size() < 2 * chineseUnitsNeeded || (atEnd && head.size() % 2 != 0))
        return Encoding::Unknown;
    const QByteArrayView units = head.first(head.size() & ~qsizetype(1));
    const qsizetype all = units.size() / 2;
    // Pairs of ASCII letters read as ideographs too ("ab" is U+6162): in Chinese UTF-16 some half
    // of the bytes are outside ASCII.
    const qsizetype high = std::count_if(units.begin(), units.end(), [](char b) { return uchar(b) >= 0x80; });
    if (4 * high < units.size())
        return Encoding::Unknown;
    const auto chinese = [&](bool littleEndian) {
        qsizetype low = 0;
        qsizetype stops = 0;
        const qsizetype n = chineseUnits(units, littleEndian, low, stops);
        return n >= 0 && 100 * n >= chineseSharePercent * all && 4 * low >= n && stops > 0;
    };
    const bool little = chinese(true);
    const bool big = chinese(false);
    // A GBK text never reads so (its common characters read as Hangul or private use), but one
    // that the GBK reading reads without fault stays GBK.
    if (little == big || readingFaults(units, Encoding::Gb18030) == 0)
        return Encoding::Unknown;
    return little ? Encoding::Utf16LE : Encoding::Utf16BE;
}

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
