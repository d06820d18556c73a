/*
 * Collects the first bytes of a text until they settle its encoding, then passes everything on to
 * a StreamDecoder. Both decode() and finish() empty m_text and, while the encoding is open, call
 * decide(), which moves m_step from Head through Stretch to Decoding or returns early to wait for
 * more bytes. A forced encoding starts in Decoding and skips the judging, its byte-order mark
 * included.
 */
#include "text/TextDecoder.h"

#include "text/ByteOrderMark.h"
#include "text/Utf8Judgement.h"
#include "text/WideEncoding.h"

#include <QStringDecoder>

#include <algorithm>

TextDecoder::TextDecoder(Encoding force, const Gb18030Subset* kept, EncodingDetector detector)
    : m_kept(kept)
    , m_detector(detector)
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
    // The new stream replaces the default one, whose encoding is Unknown; from here encoding()
    // reports the decision.
    m_stream = StreamDecoder(encoding, m_kept);
    m_step = Step::Decoding;
}

QStringView TextDecoder::decode(QByteArrayView bytes)
{
    m_text.resize(0);
    if (m_step == Step::Decoding) {
        m_stream.decode(bytes, m_text);
        return m_text;
    }
    m_waiting.append(bytes);
    decide(false);
    return m_text;
}

QStringView TextDecoder::finish()
{
    m_text.resize(0);
    if (m_step != Step::Decoding)
        decide(true);
    m_stream.finish(m_text);
    return m_text;
}

void TextDecoder::decide(bool atEnd)
{
    if (m_step == Step::Head) {
        const std::optional<ByteOrderMark> mark = byteOrderMark(m_waiting, atEnd);
        if (!mark)
            return;
        if (mark->encoding != Encoding::Unknown) {
            start(mark->encoding);
            m_waiting.remove(0, mark->length);
        } else {
            if (m_waiting.size() < wideHeadLength && !atEnd)
                return;
            const QByteArrayView head = QByteArrayView(m_waiting).first(std::min(m_waiting.size(), wideHeadLength));
            // True only when the head is the entire text, not just its first bytes.
            const bool whole = atEnd && m_waiting.size() <= wideHeadLength;
            Encoding wide = wideEncoding(head, whole);
            if (wide == Encoding::Unknown)
                wide = chineseWideEncoding(head, whole);
            if (wide != Encoding::Unknown)
                start(wide);
            else
                m_step = Step::Stretch;
        }
    }

    if (m_step == Step::Stretch) {
        // ASCII reads the same in every encoding judged here: it goes out at once, however long
        // the wait.
        const auto firstNonAscii =
            std::find_if(m_waiting.cbegin(), m_waiting.cend(), [](char b) { return uchar(b) >= 0x80; });
        const qsizetype ascii = firstNonAscii - m_waiting.cbegin();
        // Overwrites m_text from its start, so the caller must have emptied it. With "abc" before
        // the bytes C4 E3, three characters go out and two bytes stay.
        m_text.resize(ascii);
        std::transform(m_waiting.cbegin(), firstNonAscii, m_text.begin(),
                       [](char c) { return QChar(char16_t(uchar(c))); });
        m_waiting.remove(0, ascii);
        if (m_waiting.isEmpty() && !atEnd)
            return;
        // Negative until 256 non-ASCII bytes or 64 KiB are waiting; at the end of the file,
        // whatever there is gets judged.
        const qsizetype judged = judgedStretchLength(m_waiting);
        if (judged < 0 && !atEnd)
            return;
        const QByteArrayView stretch = judged < 0 ? QByteArrayView(m_waiting) : QByteArrayView(m_waiting).first(judged);
        // All ASCII is UTF-8 too.
        if (stretch.isEmpty() || isMostlyUtf8(stretch))
            start(Encoding::Utf8);
        else
            start(legacyEncoding(stretch, m_detector));
    }

    // The judged bytes were only looked at, so they are decoded here with the rest, appended after
    // any ASCII already in m_text.
    m_stream.decode(std::exchange(m_waiting, {}), m_text);
}
