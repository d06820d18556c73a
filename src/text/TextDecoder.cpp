#include "TextDecoder.h"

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

bool isGbkLead(uchar b)
{
    return b >= 0x81 && b <= 0xFE;
}

bool isGbkTrail(uchar b)
{
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFE);
}

bool isPrivateUse(QChar c)
{
    return c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF;
}

}  // namespace

qsizetype gbkCompletePrefix(QByteArrayView bytes)
{
    // Only the structure of the encoding is used here, to find where characters end; the mapping
    // itself is the codec's.
    qsizetype i = 0;
    const qsizetype n = bytes.size();
    while (i < n) {
        if (!isGbkLead(uchar(bytes[i]))) {
            ++i;
        } else if (i + 1 == n) {
            return i;
        } else {
            // A lead byte without a valid trail is a character of its own (an invalid one).
            i += isGbkTrail(uchar(bytes[i + 1])) ? 2 : 1;
        }
    }
    return n;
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

TextDecoder::TextDecoder(Encoding force)
    : m_encoding(Encoding::Unknown)
{
    if (force != Encoding::Unknown)
        start(force);
}

bool TextDecoder::gbkAvailable()
{
    return QStringDecoder("GBK").isValid();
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
    case Encoding::Gbk:
        m_decoder = QStringDecoder("GBK", invalidToNull);
        break;
    case Encoding::Unknown:
        break;
    }
}

std::optional<QString> TextDecoder::decode(QByteArrayView bytes)
{
    QByteArrayView input = bytes;
    if (m_encoding == Encoding::Unknown || !m_pending.isEmpty()) {
        m_pending.append(bytes);
        input = m_pending;
    }

    QString text;
    if (m_encoding == Encoding::Unknown) {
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
            return QString();  // could still become a UTF-8 mark
        } else if (input.size() < 2 && (input == utf16LEMark.first(1) || input == utf16BEMark.first(1))) {
            return QString();  // could still become a UTF-16 mark
        } else {
            start(Encoding::Utf8);
            m_guessed = true;
        }
    }

    if (m_encoding == Encoding::Gbk) {
        text = decodeWhole(input, gbkCompletePrefix);
        // The codec maps the stray bytes 0x80..0xFF that have no character to private-use code
        // points; they are no text anyone typed.
        text.removeIf(isPrivateUse);
    } else if (m_encoding == Encoding::Utf8) {
        text = decodeWhole(input, utf8CompletePrefix);
        if (m_guessed && m_decoder.hasError())
            return std::nullopt;
    } else {
        text = m_decoder.decode(input);
        m_pending.clear();
    }
    return text;
}

QString TextDecoder::decodeWhole(QByteArrayView input, qsizetype (*completePrefix)(QByteArrayView))
{
    // Qt's codecs don't carry an invalid sequence across two calls the way they decode it within
    // one (the ICU-backed GBK codec even loses its state), so they are only ever given whole
    // characters and the rest waits for the next chunk.
    const qsizetype whole = completePrefix(input);
    const QString text = m_decoder.decode(input.first(whole));
    m_pending = input.sliced(whole).toByteArray();
    return text;
}

std::optional<QString> TextDecoder::finish()
{
    // A file shorter than a byte-order mark still has its text.
    if (m_encoding == Encoding::Unknown && !m_pending.isEmpty()) {
        start(Encoding::Utf8);
        m_guessed = true;
        const QByteArray rest = std::exchange(m_pending, {});
        return decode(rest);
    }
    m_pending.clear();
    return QString();
}
