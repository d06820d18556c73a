#include "text/Gb18030.h"

#include <QStringEncoder>

#include <algorithm>

namespace {

const QByteArrayView euroInGb18030("\xA2\xE3");

bool isLead(uchar b)
{
    return b >= 0x81 && b <= 0xFE;
}

bool isDigit(uchar b)
{
    return b >= 0x30 && b <= 0x39;
}

// A byte that can neither lead a sequence nor stand inside one: a character ends after it,
// whatever came before.
bool endsCharacter(uchar b)
{
    return !isLead(b) && !isDigit(b);
}

// Whether bytes[p] begins a character rather than continuing one that begins before it; bytes[0]
// begins one.
bool beginsCharacter(QByteArrayView bytes, qsizetype p)
{
    qsizetype i = p;
    while (i > 0 && !endsCharacter(uchar(bytes[i - 1])))
        --i;
    while (i < p) {
        const qsizetype length = gb18030CharacterLength(bytes, i);
        if (length == 0)
            return false;
        i += length;
    }
    return i == p;
}

}  // namespace

qsizetype gb18030CharacterLength(QByteArrayView bytes, qsizetype i)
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

qsizetype gb18030CompletePrefix(QByteArrayView bytes)
{
    // Only what follows the last byte that surely ends a character is walked, so a piece costs
    // what its last few characters cost.
    qsizetype i = bytes.size();
    while (i > 0 && !endsCharacter(uchar(bytes[i - 1])))
        --i;
    while (i < bytes.size()) {
        const qsizetype length = gb18030CharacterLength(bytes, i);
        if (length == 0)
            break;
        i += length;
    }
    return i;
}

qsizetype gb18030LastCharacterStart(QByteArrayView whole)
{
    if (whole.isEmpty())
        return 0;
    // Back to where a character surely starts, then forward character by character.
    qsizetype i = whole.size() - 1;
    while (i > 0 && !endsCharacter(uchar(whole[i - 1])))
        --i;
    qsizetype last = i;
    while (i < whole.size()) {
        last = i;
        i += std::max<qsizetype>(1, gb18030CharacterLength(whole, i));
    }
    return last;
}

QByteArrayView withEuroSigns(QByteArrayView chunk, QByteArray& buffer)
{
    qsizetype copied = 0;
    for (qsizetype p = chunk.indexOf('\x80'); p >= 0; p = chunk.indexOf('\x80', p + 1)) {
        if (!beginsCharacter(chunk, p))
            continue;  // the second byte of a pair
        if (copied == 0)
            buffer.resize(0);
        buffer.append(chunk.sliced(copied, p - copied)).append(euroInGb18030);
        copied = p + 1;
    }
    if (copied == 0)
        return chunk;
    return buffer.append(chunk.sliced(copied));
}

Gb18030Subset::Gb18030Subset(std::function<bool(QChar)> keeps)
    : m_keeps(std::move(keeps))
{
}

Gb18030Subset::~Gb18030Subset() = default;

const Gb18030Subset::Sequences& Gb18030Subset::sequences() const
{
    std::call_once(m_made, [this] {
        m_sequences = std::make_unique<Sequences>();
        QStringEncoder encoder("GB18030", QStringConverter::Flag::Stateless);
        if (!encoder.isValid())
            return;
        for (char32_t u = 0x80; u < 0x10000; ++u) {
            const QChar c{char16_t(u)};
            if (c.isSurrogate() || !m_keeps(c))
                continue;
            const QByteArray bytes = encoder.encode(QStringView(&c, 1));
            if (bytes.size() == 2)
                m_sequences->pairs.set(uchar(bytes[0]) << 8 | uchar(bytes[1]));
            else if (bytes.size() > 2)
                m_sequences->longer.append(bytes);
        }
        std::sort(m_sequences->longer.begin(), m_sequences->longer.end());
    });
    return *m_sequences;
}

QByteArrayView keptCharacters(QByteArrayView chunk, qsizetype end, const Gb18030Subset& kept, QByteArray& buffer)
{
    const Gb18030Subset::Sequences& sequences = kept.sequences();
    // At most twice as long: a lone 0x80 becomes two bytes.
    buffer.resize(2 * chunk.size());
    char* out = buffer.data();
    const char* in = chunk.data();
    for (qsizetype i = 0; i < end;) {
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
        const qsizetype length = gb18030CharacterLength(chunk, i);
        if (length == 0)
            break;  // unfinished: not a character
        const QByteArrayView character = chunk.sliced(i, length);
        i += length;
        // One a backspace takes back stays, so that the backspace doesn't take another.
        if (sequences.contains(character) || (i < chunk.size() && chunk[i] == '\b'))
            out = std::copy(character.begin(), character.end(), out);
    }
    buffer.resize(out - buffer.constData());
    return buffer;
}
