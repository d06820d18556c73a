#pragma once

#include "text/Encoding.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

class Gb18030Subset;

// Decodes a file of a known encoding, fed in pieces. Bytes that decode to nothing valid come out as
// U+0000 (or as the codec's substitute), which no practice text keeps.
class StreamDecoder {
public:
    StreamDecoder() = default;
    // kept: where not null, the characters the reader may keep of a GB18030 text; the others are
    // left out undecoded.
    StreamDecoder(Encoding encoding, const Gb18030Subset* kept);

    Encoding encoding() const { return m_encoding; }
    // Appends the text of the next bytes to `out`, as far as whole characters go; the rest waits.
    void decode(QByteArrayView bytes, QString& out);
    // End of file: appends what was kept back to `out`; an unfinished character is dropped.
    void finish(QString& out);
    // Bytes of a UTF-8 text that were no part of a character, and were dropped.
    qint64 skippedBytes() const { return m_skippedBytes; }

private:
    void decodeWhole(QByteArrayView bytes, QString& out);
    void decodeToText(QByteArrayView chunk, QString& out);

    Encoding m_encoding = Encoding::Unknown;
    const Gb18030Subset* m_kept = nullptr;
    QStringDecoder m_codec;
    QByteArray m_pending;  // an unfinished character, for the encodings fed whole characters
    QByteArray m_joined;   // the pending bytes and the next piece, kept from piece to piece
    QByteArray m_bytes;    // a piece as the codec is given it, where it differs from the file's
    qint64 m_skippedBytes = 0;
};
