#include "text/Utf8Judgement.h"

#include <algorithm>

namespace {

constexpr qsizetype judgedNonAscii = 256;
constexpr qsizetype judgedBytes = 64 << 10;

}  // namespace

qsizetype judgedStretchLength(QByteArrayView bytes)
{
    const qsizetype n = std::min(bytes.size(), judgedBytes);
    qsizetype nonAscii = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (uchar(bytes[i]) >= 0x80 && ++nonAscii == judgedNonAscii)
            return i + 1;
    }
    return bytes.size() >= judgedBytes ? judgedBytes : -1;
}

Utf8Count countUtf8(QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    Utf8Count count;
    for (qsizetype i = 0; i < n;) {
        const uchar b = uchar(bytes[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        uchar low = 0x80;
        uchar high = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            low = b == 0xE0 ? 0xA0 : 0x80;
            high = b == 0xED ? 0x9F : 0xBF;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            low = b == 0xF0 ? 0x90 : 0x80;
            high = b == 0xF4 ? 0x8F : 0xBF;
        } else {
            length = 0;  // a byte that starts no sequence
        }
        int k = 1;
        for (; k < length && i + k < n; ++k) {
            const uchar c = uchar(bytes[i + k]);
            if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF))
                break;
        }
        if (k == length && length > 0) {
            ++count.validSequences;
            count.validBytes += length;
        } else if (i + k < n || length == 0) {
            // Stray bytes; one standing alone has only ASCII (or the ends) beside it.
            count.strayBytes += k;
            if ((i == 0 || uchar(bytes[i - 1]) < 0x80) && (i + k == n || uchar(bytes[i + k]) < 0x80))
                count.loneStrayBytes += k;
        }
        i += k;
    }
    return count;
}

bool isMostlyUtf8(QByteArrayView stretch)
{
    const Utf8Count count = countUtf8(stretch);
    if (count.validSequences == 0)
        return false;
    // Valid UTF-8 decides.
    if (count.strayBytes == 0)
        return true;
    // Many bytes of valid sequences to each stray byte: a joined or cut file. Characters of GBK
    // side by side are two-byte sequences by chance often enough (台扫得干干净: five of six) that a
    // few are not enough.
    if (count.validBytes >= 16 * count.strayBytes)
        return true;
    // A few of each: UTF-8 where every stray byte stands alone among ASCII, as a Latin-1 letter
    // pasted into UTF-8 does; in GBK it is the bytes of characters next to each other that fail.
    return count.validBytes >= 2 * count.strayBytes && count.loneStrayBytes == count.strayBytes;
}

qsizetype utf8CompletePrefix(QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    // A sequence is at most four bytes: look back for its lead byte.
    for (qsizetype k = n - 1; k >= 0 && k >= n - 3; --k) {
        const uchar b = uchar(bytes[k]);
        if ((b & 0xC0) == 0x80)
            continue;  // a continuation byte
        const qsizetype length = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 1;
        return k + length > n ? k : n;
    }
    return n;
}
