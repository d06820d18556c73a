#include "text/StreamDecoder.h"

#include "text/Gb18030.h"
#include "text/Utf8Judgement.h"

namespace {

// A byte-order mark is found and skipped before the codec starts; one inside the text is a
// character of it.
constexpr auto flags = QStringConverter::Flag::ConvertInvalidToNull | QStringConverter::Flag::ConvertInitialBom;

// Qt's UTF-8 and GB18030 codecs don't carry an invalid sequence across two calls the way they
// decode it within one (the GBK codec even loses its state), so they are only ever given whole
// characters. The other codecs keep an unfinished character for the next piece themselves.
qsizetype (*completePrefix(Encoding encoding))(QByteArrayView)
{
    switch (encoding) {
    case Encoding::Utf8:
        return utf8CompletePrefix;
    case Encoding::Gb18030:
        return gb18030CompletePrefix;
    default:
        return nullptr;
    }
}

}  // namespace

StreamDecoder::StreamDecoder(Encoding encoding, const Gb18030Subset* kept)
    : m_encoding(encoding)
    , m_kept(kept)
    , m_codec(codecName(encoding),
              encoding == Encoding::Utf8 ? flags | QStringConverter::Flag::Stateless : QStringConverter::Flags(flags))
{
}

void StreamDecoder::decode(QByteArrayView bytes, QString& out)
{
    const auto prefix = completePrefix(m_encoding);
    if (!prefix) {
        decodeWhole(bytes, out);
        return;
    }
    QByteArrayView input = bytes;
    if (!m_pending.isEmpty()) {
        m_joined.resize(0);
        m_joined.append(m_pending).append(bytes);
        input = m_joined;
    }
    qsizetype whole = prefix(input);
    if (m_encoding == Encoding::Gb18030 && m_kept && whole > 0) {
        // Most characters are left out before decoding, and a backspace takes back the character
        // before it: a last character that may be left out waits for what follows.
        const qsizetype last = gb18030LastCharacterStart(input.first(whole));
        if (whole - last > 1 || uchar(input[last]) >= 0x80) {
            decodeToText(keptCharacters(input.first(whole), last, *m_kept, m_bytes), out);
            m_pending = input.sliced(last).toByteArray();
            return;
        }
    }
    decodeWhole(input.first(whole), out);
    // Copied out of input first: it may be m_joined, or the caller's bytes.
    m_pending = input.sliced(whole).toByteArray();
}

void StreamDecoder::decodeWhole(QByteArrayView bytes, QString& out)
{
    QByteArrayView chunk = bytes;
    if (m_encoding == Encoding::Gb18030) {
        chunk = m_kept ? keptCharacters(chunk, chunk.size(), *m_kept, m_bytes) : withEuroSigns(chunk, m_bytes);
    }
    decodeToText(chunk, out);
}

void StreamDecoder::decodeToText(QByteArrayView chunk, QString& out)
{
    if (!m_codec.isValid())
        return;
    const qsizetype before = out.size();
    // Shrinking a string keeps its capacity: the buffer grows to the largest piece and stays.
    out.resize(before + m_codec.requiredSpace(chunk.size()));
    const QChar* end = m_codec.appendToBuffer(out.data() + before, chunk);
    out.resize(end - out.constData());
    // A dropped byte comes out as U+0000, as a NUL byte of the file does: only then are the bytes
    // looked at again.
    if (m_encoding == Encoding::Utf8 && QStringView(out).sliced(before).contains(QChar(0)))
        m_skippedBytes += countUtf8(chunk).strayBytes;
}

void StreamDecoder::finish(QString& out)
{
    // UTF-8 keeps back only an unfinished character; GB18030 may keep back a whole one too.
    if (m_encoding == Encoding::Gb18030 && !m_pending.isEmpty())
        decodeWhole(QByteArrayView(m_pending).first(gb18030CompletePrefix(m_pending)), out);
    else if (m_encoding == Encoding::Utf8)
        m_skippedBytes += m_pending.size();
    m_pending.clear();
}
