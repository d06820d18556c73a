#include "TextDecoder.h"

namespace {

constexpr auto invalidToNull = QStringConverter::Flag::ConvertInvalidToNull;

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
        m_decoder = QStringDecoder(QStringConverter::Utf8, invalidToNull);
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
        text = decodeGbk(input);
    } else {
        text = m_decoder.decode(input);
        m_pending.clear();
        if (m_guessed && m_decoder.hasError())
            return std::nullopt;
    }
    return text;
}

QString TextDecoder::decodeGbk(QByteArrayView input)
{
    // Qt's ICU-backed codec loses its state at an invalid byte near the end of a chunk, so it is
    // only ever given whole characters.
    const qsizetype whole = gbkCompletePrefix(input);
    QString text = m_decoder.decode(input.first(whole));
    // The codec maps the stray bytes 0x80..0xFF that have no character to private-use code
    // points; they are no text anyone typed.
    text.removeIf(isPrivateUse);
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
