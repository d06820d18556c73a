#include "text/TextDecoder.h"

#include "text/PracticeText.h"

#include <QList>
#include <QStringEncoder>

#include <algorithm>
#include <bitset>

namespace {

// Byte-order marks are found and skipped here; one the codec would see is a character of the text.
constexpr auto invalidToNull = QStringConverter::Flag::ConvertInvalidToNull | QStringConverter::Flag::ConvertInitialBom;

bool startsWith(QByteArrayView bytes, QByteArrayView mark)
{
    return bytes.size() >= mark.size() && bytes.first(mark.size()) == mark;
}

const QByteArrayView utf8Mark("\xEF\xBB\xBF");
const QByteArrayView utf16LEMark("\xFF\xFE");
const QByteArrayView utf16BEMark("\xFE\xFF");
// The euro sign: 0x80 in code page 936, which GB18030 leaves out.
const QByteArrayView euroInGb18030("\xA2\xE3");

bool isLead(uchar b)
{
    return b >= 0x81 && b <= 0xFE;
}

bool isDigit(uchar b)
{
    return b >= 0x30 && b <= 0x39;
}

// A byte that can neither lead a GB18030 sequence nor stand inside one: a character ends after it,
// whatever came before.
bool endsCharacter(uchar b)
{
    return !isLead(b) && !isDigit(b);
}

// The length of the GB18030 character at bytes[i], or 0 when the bytes end inside it. A broken
// sequence is measured as the codec reads it: its lead byte is a character of its own, except that
// 0xFF is taken along as a broken second byte.
qsizetype characterLength(QByteArrayView bytes, qsizetype i)
{
    const qsizetype n = bytes.size();
    if (!isLead(uchar(bytes[i])))
        return 1;
    if (i + 1 >= n)
        return 0;
    const uchar second = uchar(bytes[i + 1]);
    if (isDigit(second)) {
        if (i + 2 >= n)
            return 0;
        if (!isLead(uchar(bytes[i + 2])))
            return 1;
        if (i + 3 >= n)
            return 0;
        return isDigit(uchar(bytes[i + 3])) ? 4 : 1;
    }
    return second >= 0x40 && second != 0x7F ? 2 : 1;
}

// Whether bytes[p] begins a character rather than continuing one that begins before it; bytes[0]
// begins one.
bool beginsCharacter(QByteArrayView bytes, qsizetype p)
{
    qsizetype i = p;
    while (i > 0 && !endsCharacter(uchar(bytes[i - 1])))
        --i;
    while (i < p) {
        const qsizetype length = characterLength(bytes, i);
        if (length == 0)
            return false;
        i += length;
    }
    return i == p;
}

// The GB18030 sequences of more than one byte that the codec reads as a character GBK writes in
// one byte (the euro sign's A2 E3): asked of the codec, character by character. Pairs are looked
// up by their two bytes, being met at nearly every character of Chinese text.
struct LongSingleWidth {
    std::bitset<0x10000> pairs;
    QList<QByteArray> longer;

    bool contains(QByteArrayView sequence) const
    {
        if (sequence.size() == 2)
            return pairs[uchar(sequence[0]) << 8 | uchar(sequence[1])];
        return sequence.size() > 2 && std::find(longer.cbegin(), longer.cend(), sequence) != longer.cend();
    }
};

LongSingleWidth longSingleWidth()
{
    LongSingleWidth sequences;
    QStringEncoder encoder("GB18030", QStringConverter::Flag::Stateless);
    if (!encoder.isValid())
        return sequences;
    for (char32_t u = 1; u < 0x10000; ++u) {
        const QChar c{char16_t(u)};
        if (PracticeText::characterWidth(c) != 1)
            continue;
        const QByteArray bytes = encoder.encode(QStringView(&c, 1));
        if (bytes.size() == 2)
            sequences.pairs.set(uchar(bytes[0]) << 8 | uchar(bytes[1]));
        else if (bytes.size() > 2)
            sequences.longer.append(bytes);
    }
    return sequences;
}

}  // namespace

qsizetype gb18030CompletePrefix(QByteArrayView bytes)
{
    // Only the structure of the encoding is used here, to find where characters end; the mapping
    // itself is the codec's. Only what follows the last byte that surely ends a character is
    // walked, so a piece costs what its last few characters cost.
    qsizetype i = bytes.size();
    while (i > 0 && !endsCharacter(uchar(bytes[i - 1])))
        --i;
    while (i < bytes.size()) {
        const qsizetype length = characterLength(bytes, i);
        if (length == 0)
            break;
        i += length;
    }
    return i;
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

namespace {

// The judged stretch: its first 256 non-ASCII bytes, or 64 KiB of it.
constexpr qsizetype judgedNonAscii = 256;
constexpr qsizetype judgedBytes = 64 << 10;

}  // namespace

qsizetype judgementLength(QByteArrayView bytes)
{
    const qsizetype n = std::min(bytes.size(), judgedBytes);
    qsizetype nonAscii = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (uchar(bytes[i]) >= 0x80 && ++nonAscii == judgedNonAscii)
            return i + 1;
    }
    return bytes.size() >= judgedBytes ? judgedBytes : -1;
}

qsizetype invalidUtf8Bytes(QByteArrayView bytes, qsizetype* validSequences)
{
    // Well-formed sequences as Unicode's table 3-7 has them: no overlong forms, no surrogates,
    // nothing past U+10FFFF. An ill-formed part counts its bytes up to the first that breaks it.
    const qsizetype n = bytes.size();
    qsizetype invalid = 0;
    qsizetype valid = 0;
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
            ++invalid;
            ++i;
            continue;
        }
        int k = 1;
        for (; k < length && i + k < n; ++k) {
            const uchar c = uchar(bytes[i + k]);
            if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF))
                break;
        }
        if (k == length) {
            ++valid;
        } else if (i + k < n) {
            invalid += k;
        }
        i += k;
    }
    if (validSequences)
        *validSequences = valid;
    return invalid;
}

TextDecoder::Encoding judgeEncoding(QByteArrayView sample)
{
    // A character cut off at the end of the sample or of the file (a file cut short) is no sign
    // either way.
    qsizetype valid = 0;
    const qsizetype invalid = invalidUtf8Bytes(sample, &valid);
    // GBK text forms a valid UTF-8 sequence about once in ten bad bytes; UTF-8 with a stray byte
    // or two has many good characters to each.
    return valid > 0 && 2 * invalid <= valid ? TextDecoder::Encoding::Utf8 : TextDecoder::Encoding::Gb18030;
}

TextDecoder::TextDecoder(Encoding force, Wanted wanted)
    : m_encoding(Encoding::Unknown)
    , m_wanted(wanted)
{
    if (force != Encoding::Unknown)
        start(force);
}

bool TextDecoder::gb18030Available()
{
    return QStringDecoder("GB18030").isValid();
}

void TextDecoder::start(Encoding encoding)
{
    m_encoding = encoding;
    switch (encoding) {
    case Encoding::Utf8:
        // Given whole sequences only (see decodeWhole), so a broken one at the end of a piece is
        // invalid at once, as it would be in the middle of one.
        m_decoder = QStringDecoder(QStringConverter::Utf8, invalidToNull | QStringConverter::Flag::Stateless);
        break;
    case Encoding::Utf16LE:
        m_decoder = QStringDecoder(QStringConverter::Utf16LE, invalidToNull);
        break;
    case Encoding::Utf16BE:
        m_decoder = QStringDecoder(QStringConverter::Utf16BE, invalidToNull);
        break;
    case Encoding::Gb18030:
        m_decoder = QStringDecoder("GB18030", invalidToNull);
        break;
    case Encoding::Unknown:
        break;
    }
}

QStringView TextDecoder::decode(QByteArrayView bytes)
{
    QByteArrayView input = bytes;
    if (m_encoding == Encoding::Unknown || !m_pending.isEmpty()) {
        m_pending.append(bytes);
        input = m_pending;
    }

    if (m_encoding == Encoding::Unknown && !m_deciding) {
        if (startsWith(input, utf8Mark)) {
            start(Encoding::Utf8);
            input = input.sliced(utf8Mark.size());
        } else if (startsWith(input, utf16LEMark)) {
            start(Encoding::Utf16LE);
            input = input.sliced(utf16LEMark.size());
        } else if (startsWith(input, utf16BEMark)) {
            start(Encoding::Utf16BE);
            input = input.sliced(utf16BEMark.size());
        } else if (input.size() < utf8Mark.size() && utf8Mark.startsWith(input)) {
            return QStringView();  // could still become a UTF-8 mark
        } else if (input.size() < 2 && (input == utf16LEMark.first(1) || input == utf16BEMark.first(1))) {
            return QStringView();  // could still become a UTF-16 mark
        } else {
            m_deciding = true;
        }
    }
    if (m_deciding)
        return decideOrWait(input, false);

    if (m_encoding == Encoding::Gb18030)
        return decodeWhole(input, gb18030CompletePrefix);
    if (m_encoding == Encoding::Utf8)
        return decodeWhole(input, utf8CompletePrefix);
    // The UTF-16 codecs keep an odd byte for the next piece themselves.
    const QStringView text = decodeToText(input);
    keepPending(input, input.size());
    return text;
}

QStringView TextDecoder::decideOrWait(QByteArrayView input, bool atEnd)
{
    // ASCII reads the same in both encodings: it goes out at once, however long the wait.
    qsizetype ascii = 0;
    while (ascii < input.size() && uchar(input[ascii]) < 0x80)
        ++ascii;
    m_text.resize(ascii);
    std::transform(input.begin(), input.begin() + ascii, m_text.begin(),
                   [](char c) { return QChar(char16_t(uchar(c))); });
    if (input.data() == m_pending.constData()) {
        m_pending.remove(0, ascii);
        input = m_pending;
    } else {
        input = input.sliced(ascii);
    }

    const qsizetype judged = input.isEmpty() ? -1 : judgementLength(input);
    if (judged < 0 && !atEnd) {
        keepPending(input, 0);
        return m_text;
    }
    m_deciding = false;
    // All ASCII is UTF-8 too.
    start(input.isEmpty() ? Encoding::Utf8 : judgeEncoding(judged < 0 ? input : input.first(judged)));
    return decodeWhole(input, m_encoding == Encoding::Utf8 ? utf8CompletePrefix : gb18030CompletePrefix, ascii);
}

QStringView TextDecoder::decodeWhole(QByteArrayView input, qsizetype (*completePrefix)(QByteArrayView), qsizetype after)
{
    // Qt's codecs don't carry an invalid sequence across two calls the way they decode it within
    // one (the ICU-backed GBK codec even loses its state), so they are only ever given whole
    // characters and the rest waits for the next chunk.
    const qsizetype whole = completePrefix(input);
    QByteArrayView chunk = input.first(whole);
    if (m_encoding == Encoding::Gb18030)
        chunk = m_wanted == Wanted::SingleByte ? singleByteCharacters(chunk) : withEuroSigns(chunk);
    const QStringView text = decodeToText(chunk, after);
    // A dropped byte comes out as U+0000, as a NUL byte of the file does: only then are the
    // bytes looked at again.
    if (m_encoding == Encoding::Utf8 && text.sliced(after).contains(QChar(0)))
        m_skippedBytes += invalidUtf8Bytes(chunk);
    keepPending(input, whole);
    return text;
}

QByteArrayView TextDecoder::withEuroSigns(QByteArrayView chunk)
{
    // Code page 936 writes the euro sign as the single byte 0x80, which GB18030 leaves out (it
    // has the sign at A2 E3); a 0x80 that is not the second byte of a pair is that sign.
    qsizetype copied = 0;
    for (qsizetype p = chunk.indexOf('\x80'); p >= 0; p = chunk.indexOf('\x80', p + 1)) {
        if (!beginsCharacter(chunk, p))
            continue;
        if (copied == 0)
            m_bytes.resize(0);
        m_bytes.append(chunk.sliced(copied, p - copied)).append(euroInGb18030);
        copied = p + 1;
    }
    if (copied == 0)
        return chunk;
    return m_bytes.append(chunk.sliced(copied));
}

QByteArrayView TextDecoder::singleByteCharacters(QByteArrayView chunk)
{
    // Of GB18030 text, the characters GBK writes in one byte are the single bytes, the lone 0x80
    // (the euro sign, as above), and the few longer sequences the codec reads as one of them.
    // Only those reach the codec: decoding the rest would cost the most, to be dropped.
    static const LongSingleWidth longSequences = longSingleWidth();
    // At most twice as long: a lone 0x80 becomes two bytes.
    m_bytes.resize(2 * chunk.size());
    char* out = m_bytes.data();
    const char* in = chunk.data();
    for (qsizetype i = 0; i < chunk.size();) {
        const uchar b = uchar(in[i]);
        if (b < 0x80) {
            *out++ = char(b);
            ++i;
            continue;
        }
        if (b == 0x80) {
            out = std::copy(euroInGb18030.begin(), euroInGb18030.end(), out);
            ++i;
            continue;
        }
        const QByteArrayView character = chunk.sliced(i, characterLength(chunk, i));
        if (longSequences.contains(character))
            out = std::copy(character.begin(), character.end(), out);
        i += character.size();
    }
    m_bytes.resize(out - m_bytes.constData());
    return m_bytes;
}

QStringView TextDecoder::decodeToText(QByteArrayView bytes, qsizetype after)
{
    // Shrinking a string keeps its capacity: the buffer grows to the largest piece and stays.
    m_text.resize(after + (m_decoder.isValid() ? m_decoder.requiredSpace(bytes.size()) : 0));
    if (!m_decoder.isValid())
        return m_text;
    const QChar* end = m_decoder.appendToBuffer(m_text.data() + after, bytes);
    m_text.resize(end - m_text.constData());
    return m_text;
}

void TextDecoder::keepPending(QByteArrayView input, qsizetype used)
{
    if (input.data() == m_pending.constData()) {
        m_pending.remove(0, used);
        return;
    }
    m_pending.resize(0);
    m_pending.append(input.sliced(used));
}

QStringView TextDecoder::finish()
{
    // A file shorter than a byte-order mark still has its text, and a short one its judgement.
    if (m_encoding == Encoding::Unknown)
        m_deciding = true;
    QStringView text;
    if (m_deciding)
        text = decideOrWait(QByteArray(std::exchange(m_pending, {})), true);
    // What is left is an unfinished character.
    if (m_encoding == Encoding::Utf8)
        m_skippedBytes += m_pending.size();
    m_pending.resize(0);
    return text;
}
