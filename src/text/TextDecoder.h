#pragma once

#include "text/EncodingDetector.h"
#include "text/StreamDecoder.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Decodes a text file fed to it in pieces, deciding its encoding on the way, each step allowed to
// say "not this": a byte-order mark decides; then UTF-16 or UTF-32 without a mark, told from the
// structure of the first 4 KiB; then, from the first non-ASCII byte on, a text that is mostly
// UTF-8 is UTF-8; then a detector's verdict where it is confident and the GBK reading is worse;
// GBK (read as GB18030, its superset) otherwise. The decision depends on the bytes alone, not on
// the pieces they come in, how far the file is read or what is wanted of it.
class TextDecoder {
public:
    using Encoding = ::Encoding;

    // force: decode as this encoding from the first byte. kept: where not null, the characters the
    // reader may keep of a GB18030 text; the others are left out undecoded.
    explicit TextDecoder(Encoding force = Encoding::Unknown, const Gb18030Subset* kept = nullptr,
                         EncodingDetector detector = icuDetector);

    // The text of the next bytes, as far as whole characters go (and, before the encoding is
    // decided, as far as the ASCII goes); the rest waits for more. The text is the decoder's own,
    // valid until the next call.
    QStringView decode(QByteArrayView bytes);
    // End of file: what is left over is an unfinished character and is dropped.
    QStringView finish();

    // Unknown until decided.
    Encoding encoding() const { return m_stream.encoding(); }
    // Bytes of a UTF-8 text that were no part of a valid sequence, and were dropped.
    qint64 skippedBytes() const { return m_stream.skippedBytes(); }
    // False where this Qt has no GB18030 codec (built without ICU).
    static bool gb18030Available();

private:
    enum class Step {
        Head,     // the first bytes: a byte-order mark, or UTF-16/32 without one
        Stretch,  // ASCII so far: the first non-ASCII bytes will tell
        Decoding,
    };

    void decide(bool atEnd);
    void start(Encoding encoding);

    Step m_step = Step::Head;
    const Gb18030Subset* m_kept;
    EncodingDetector m_detector;
    QByteArray m_waiting;  // bytes kept until they are enough to decide on
    StreamDecoder m_stream;
    QString m_text;  // kept from piece to piece, so that a long file is read without allocating
};
