#include "PracticeText.h"

#include <limits>

namespace PracticeText {

namespace {

constexpr QChar space = QLatin1Char(' ');

}  // namespace

int charactersPerLine(int lineWidth, Mode mode)
{
    return lineWidth / static_cast<int>(mode);
}

Collector::Collector(Mode mode, qsizetype limit)
    : m_mode(mode)
    , m_limit(limit < 0 ? std::numeric_limits<qsizetype>::max() : limit)
{
    if (limit >= 0)
        m_text.reserve(limit);
}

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
        const QChar kept = filter(m_mode, c);
        if (!kept.isNull())
            append(kept);
    }
}

void Collector::endLine()
{
    // In English one space stands for each line break of the file; Chinese runs lines together.
    if (m_mode == Mode::English && !m_full)
        append(space);
}

QString Collector::finish()
{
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

QStringList deal(const QString& text, int width, int maxLines)
{
    QStringList lines;
    if (width <= 0 || maxLines <= 0)
        return lines;
    for (qsizetype k = 0; k < text.size() && lines.size() < maxLines; k += width)
        lines.append(trimSpaces(QStringView(text).mid(k, width)));
    return lines;
}

}  // namespace PracticeText
