#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QList>

#include <algorithm>
#include <bitset>
#include <functional>
#include <memory>
#include <mutex>

// The structure of GB18030 (and of GBK, its subset), for feeding Qt's codec whole characters and
// for a reader that keeps little of a Chinese text. The mapping itself is the codec's.

// The length of the character at bytes[i], or 0 when the bytes end inside it. A broken sequence is
// measured as the codec reads it: its lead byte is a character of its own, except that 0xFF is
// taken along as a broken second byte.
qsizetype gb18030CharacterLength(QByteArrayView bytes, qsizetype i);

// The length of the longest prefix of `bytes` that ends between two characters, when bytes[0]
// starts one.
qsizetype gb18030CompletePrefix(QByteArrayView bytes);

// Where the last character of `whole` (whole characters) starts.
qsizetype gb18030LastCharacterStart(QByteArrayView whole);

// Code page 936 writes the euro sign as the single byte 0x80, which GB18030 leaves out (it has the
// sign at A2 E3): `chunk` with each such 0x80 written as A2 E3, in `buffer` where it differs.
QByteArrayView withEuroSigns(QByteArrayView chunk, QByteArray& buffer);

// The sequences of more than one byte that the codec reads as a character a reader may keep (for
// English the euro sign's A2 E3, curly quotes, accented letters), asked of the codec character by
// character when first looked at. Pairs are looked up by their two bytes, being met at nearly every
// character of Chinese text.
class Gb18030Subset {
public:
    struct Sequences {
        std::bitset<0x10000> pairs;
        QList<QByteArray> longer;  // sorted

        bool contains(QByteArrayView sequence) const
        {
            if (sequence.size() == 2)
                return pairs[uchar(sequence[0]) << 8 | uchar(sequence[1])];
            return sequence.size() > 2 && std::binary_search(longer.cbegin(), longer.cend(), sequence);
        }
    };

    explicit Gb18030Subset(std::function<bool(QChar)> keeps);
    ~Gb18030Subset();
    const Sequences& sequences() const;

private:
    std::function<bool(QChar)> m_keeps;
    mutable std::once_flag m_made;
    mutable std::unique_ptr<Sequences> m_sequences;
};

// Of the characters of `chunk` (whole characters) that start before `end`, only those `kept` may
// hold, in `buffer`: the single bytes, the lone 0x80 (as A2 E3), the longer sequences in `kept`,
// and any a backspace follows. Decoding the rest would cost the most, to be dropped.
QByteArrayView keptCharacters(QByteArrayView chunk, qsizetype end, const Gb18030Subset& kept, QByteArray& buffer);
