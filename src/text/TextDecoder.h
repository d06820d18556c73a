#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <optional>

// Decodes a text file fed to it in chunks. A byte-order mark decides the encoding; without one
// the text is taken as UTF-8 for as long as it is valid UTF-8, and otherwise as GB18030, the
// superset of GBK (code page 936, the encoding of Chinese Windows text files) that also has
// four-byte sequences for every other character. Bytes that decode to nothing valid come out as
// U+0000, which no practice text keeps.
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

    // The text of the next bytes, as far as whole characters go; the rest waits for more. The
    // text is the decoder's own, valid until the next call. After a nullopt the bytes were not
    // UTF-8 after all: decode the file again from its start with a decoder forced to Gb18030.
    std::optional<QStringView> decode(QByteArrayView bytes);
    // End of file: what is left over is an incomplete character and is dropped. nullopt as for
    // decode().
    std::optional<QStringView> finish();

    Encoding encoding() const { return m_encoding; }
    // False where this Qt has no GB18030 codec (built without ICU).
    static bool gb18030Available();

private:
    void start(Encoding encoding);
    QStringView decodeWhole(QByteArrayView input, qsizetype (*completePrefix)(QByteArrayView));
    QByteArrayView withEuroSigns(QByteArrayView chunk);
    QByteArrayView singleByteCharacters(QByteArrayView chunk);
    QStringView decodeToText(QByteArrayView bytes);
    void keepPending(QByteArrayView input, qsizetype used);

    Encoding m_encoding;
    Wanted m_wanted;
    bool m_guessed = false;  // UTF-8 by guess, not by mark: may still turn out to be GB18030
    QByteArray m_pending;    // bytes not yet decodable: a partial mark or a partial character
    QStringDecoder m_decoder;
    // Kept from piece to piece, so that a long file is read without allocating for each piece.
    QString m_text;
    QByteArray m_bytes;  // a piece as the codec is given it, where it differs from the file's
};

// The length of the longest prefix of `bytes` that ends between two GB18030 characters, when
// bytes[0] starts one: what can be handed to the codec without splitting a character.
qsizetype gb18030CompletePrefix(QByteArrayView bytes);
// The same for UTF-8: all but an unfinished sequence at the end.
qsizetype utf8CompletePrefix(QByteArrayView bytes);
