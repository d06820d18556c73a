#include "text/PracticeText.h"

#include "text/AsciiFolding.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <limits>

namespace PracticeText {

namespace {

constexpr QChar space = QLatin1Char(' ');

using WidthTable = std::array<quint8, 0x10000>;

bool isPrivateUse(char16_t u)
{
    return u >= 0xE000 && u <= 0xF8FF;
}

// The width of every BMP character, from GBK's own codec: each is written in GBK and read back,
// and counts only when it comes back unchanged (the codec writes '?' or nothing for what it
// can't write). One pass over all of them, each followed by a line feed, which no GBK
// multi-byte sequence contains (a line feed is a line break, never a character of a line).
WidthTable makeWidthTable()
{
    WidthTable widths{};
    QString all;
    all.reserve(2 * 0x10000);
    for (char32_t u = 1; u < 0x10000; ++u) {
        if (!QChar::isSurrogate(u) && !isPrivateUse(char16_t(u)) && u != u'\n')
            all.append(QChar(char16_t(u))).append(QLatin1Char('\n'));
    }
    QStringEncoder encoder("GBK");
    QStringDecoder decoder("GBK");
    if (!encoder.isValid() || !decoder.isValid())
        return widths;
    const QByteArray bytes = encoder.encode(all);
    const QString back = decoder.decode(bytes);

    qsizetype from = 0;      // in bytes
    qsizetype backFrom = 0;  // in back
    for (qsizetype k = 0; k < all.size(); k += 2) {
        const qsizetype end = bytes.indexOf('\n', from);
        const qsizetype backEnd = back.indexOf(QLatin1Char('\n'), backFrom);
        if (end < 0 || backEnd < 0)
            break;
        const QChar c = all.at(k);
        if (QStringView(back).sliced(backFrom, backEnd - backFrom) == QStringView(&c, 1))
            widths[c.unicode()] = quint8(end - from);
        from = end + 1;
        backFrom = backEnd + 1;
    }
    return widths;
}

const WidthTable& widthTable()
{
    static const WidthTable widths = makeWidthTable();
    return widths;
}

bool isControl(char16_t u)
{
    return (u < 0x20 && u != u'\t') || (u >= 0x7F && u <= 0x9F);
}

// What filter() says, with the table at hand: a file's characters go through here one by one.
QChar keep(const WidthTable& widths, Mode mode, QChar c)
{
    if (widths[c.unicode()] != static_cast<int>(mode) || isControl(c.unicode()))
        return {};
    return mode == Mode::Chinese && c.unicode() == 0x3000 ? QChar(0xFF0C) : c;
}

}  // namespace

int characterWidth(QChar c)
{
    return widthTable()[c.unicode()];
}

QChar filter(Mode mode, QChar c)
{
    return keep(widthTable(), mode, c);
}

bool mayBeKeptInEnglish(QChar c)
{
    return !filter(Mode::English, c).isNull() || AsciiFolding::folds(c);
}

int charactersPerLine(int columns, Mode mode)
{
    return columns / static_cast<int>(mode);
}

Collector::Collector(Mode mode, qsizetype limit)
    : m_mode(mode)
    , m_limit(limit < 0 ? std::numeric_limits<qsizetype>::max() : limit)
{
    if (limit >= 0)
        m_text.reserve(limit);
    if (mode == Mode::English)
        m_folding = std::make_unique<AsciiFolding>();
}

Collector::~Collector() = default;

void Collector::append(QChar c)
{
    if (c == space) {
        // Leading spaces are trimmed, and spaces past the limit can only be trailing or unseen.
        if (m_text.isEmpty() || m_text.size() >= m_limit)
            return;
    } else if (m_text.size() >= m_limit) {
        // Something other than a space follows the kept text: no trailing trim can reach into it.
        m_full = true;
        return;
    }
    m_text.append(c);
}

void Collector::addCharacters(QStringView characters)
{
    for (const QChar c : characters) {
        if (m_full)
            return;
        if (c == QLatin1Char('\b')) {
            m_held = QChar();
            continue;
        }
        if (!m_held.isNull())
            keep(m_held);
        m_held = c;
    }
}

void Collector::keep(QChar c)
{
    const WidthTable& widths = widthTable();
    if (m_folding && c.unicode() >= 0x80 && widths[c.unicode()] != 1 && AsciiFolding::folds(c)) {
        for (const QChar f : m_folding->fold(c)) {
            const QChar kept = ::PracticeText::keep(widths, m_mode, f);
            if (!kept.isNull() && !m_full)
                append(kept);
        }
        return;
    }
    const QChar kept = ::PracticeText::keep(widths, m_mode, c);
    if (!kept.isNull())
        append(kept);
}

void Collector::endLine()
{
    if (!m_held.isNull() && !m_full)
        keep(m_held);
    m_held = QChar();
    // In English one space stands for each line break of the file; Chinese runs lines together.
    if (m_mode == Mode::English && !m_full)
        append(space);
}

QString Collector::finish()
{
    if (!m_held.isNull() && !m_full)
        keep(m_held);
    m_held = QChar();
    if (!m_full) {
        qsizetype end = m_text.size();
        while (end > 0 && m_text.at(end - 1) == space)
            --end;
        m_text.truncate(end);
    }
    m_text.squeeze();
    return std::move(m_text);
}

QString trimSpaces(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == space)
        ++begin;
    while (end > begin && text.at(end - 1) == space)
        --end;
    return text.mid(begin, end - begin).toString();
}

QStringList deal(const QString& text, int width, int pairs)
{
    QStringList lines;
    if (width <= 0 || pairs <= 0)
        return lines;
    for (qsizetype k = 0; k < text.size() && lines.size() < pairs; k += width)
        lines.append(trimSpaces(QStringView(text).mid(k, width)));
    return lines;
}

}  // namespace PracticeText
