#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

// Decodes a text file fed to it in chunks. A byte-order mark decides the encoding. Without one, the
// file's first stretch of non-ASCII bytes decides between UTF-8 and GB18030, the superset of GBK
// (code page 936, the encoding of Chinese Windows text files) that also has four-byte sequences for
// every other character: see judgeEncoding. The decision depends on the bytes alone, not on the
// chunks they come in, how far the file is read or what is wanted of it. Bytes that decode to
// nothing valid come out as U+0000, which no practice text keeps.
class TextDecoder {
public:
    enum class Encoding {
        Unknown,  // not yet decided: fewer bytes than a byte-order mark have been seen
        Utf8,
        Utf16LE,
        Utf16BE,
        Gb18030,
    };

    enum class Wanted {
        All,
        // Only the characters that GBK writes in one byte (what English keeps): GB18030 text is
        // then only decoded where it can hold one, and the other characters are left out.
        SingleByte,
    };

    // force: decode as this encoding from the first byte (a byte-order mark is still skipped).
    explicit TextDecoder(Encoding force = Encoding::Unknown, Wanted wanted = Wanted::All);

    // The text of the next bytes, as far as whole characters go (and, before the encoding is
    // decided, as far as the ASCII goes); the rest waits for more. The text is the decoder's own,
    // valid until the next call.
    QStringView decode(QByteArrayView bytes);
    // End of file: what is left over is an incomplete character and is dropped.
    QStringView finish();

    Encoding encoding() const { return m_encoding; }
    // Bytes of a UTF-8 text that were no part of a valid sequence, and were dropped.
    qint64 skippedBytes() const { return m_skippedBytes; }
    // False where this Qt has no GB18030 codec (built without ICU).
    static bool gb18030Available();

private:
    void start(Encoding encoding);
    // Before the encoding is decided: the ASCII at the start of the input, and the bytes after it
    // kept until they are enough to decide on.
    QStringView decideOrWait(QByteArrayView input, bool atEnd);
    // Decodes the whole characters at the start of input after the first `after` characters of the
    // text; the rest waits.
    QStringView decodeWhole(QByteArrayView input, qsizetype (*completePrefix)(QByteArrayView), qsizetype after = 0);
    QByteArrayView withEuroSigns(QByteArrayView chunk);
    QByteArrayView singleByteCharacters(QByteArrayView chunk);
    QStringView decodeToText(QByteArrayView bytes, qsizetype after = 0);
    void keepPending(QByteArrayView input, qsizetype used);

    Encoding m_encoding;
    Wanted m_wanted;
    bool m_deciding = false;  // no byte-order mark: the encoding is judged from the text
    qint64 m_skippedBytes = 0;
    QByteArray m_pending;  // bytes not yet decodable: a partial mark or a partial character
    QStringDecoder m_decoder;
    // Kept from piece to piece, so that a long file is read without allocating for each piece.
    QString m_text;
    QByteArray m_bytes;  // a piece as the codec is given it, where it differs from the file's
};

// How a text without a byte-order mark is read: as UTF-8 when its first stretch of non-ASCII bytes
// has at least two valid UTF-8 sequences for every byte that is no part of one (a stray byte or
// two, say from a joined or cut file, doesn't change that), as GB18030 otherwise. The stretch runs
// from the first non-ASCII byte to the 256th, or for 64 KiB, whichever comes first, or to the end
// of the file: in Chinese text a few hundred characters, where a GBK text forms valid UTF-8
// sequences only by rare chance.
TextDecoder::Encoding judgeEncoding(QByteArrayView sample);
// How many bytes from the first non-ASCII byte the judgement needs: the position after the sample,
// or -1 while `bytes` (which start at the first non-ASCII byte) are not yet enough.
qsizetype judgementLength(QByteArrayView bytes);
// Bytes that are no part of a valid UTF-8 sequence; an unfinished sequence at the end doesn't count
// (the next piece may finish it).
qsizetype invalidUtf8Bytes(QByteArrayView bytes, qsizetype* validSequences = nullptr);

// The length of the longest prefix of `bytes` that ends between two GB18030 characters, when
// bytes[0] starts one: what can be handed to the codec without splitting a character.
qsizetype gb18030CompletePrefix(QByteArrayView bytes);
// The same for UTF-8: all but an unfinished sequence at the end.
qsizetype utf8CompletePrefix(QByteArrayView bytes);
