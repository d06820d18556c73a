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

constexpr std::array<ModeTraits, modeCount> modes{{
    {Mode::English, 1, true, 0, u' ', true, u"英文打字考试：", u"打开英文练习文本"},
    {Mode::Chinese, 2, false, u'，', 0, false, u"中文打字考试：", u"打开中文练习文本"},
}};
constexpr bool inOrder()
{
    for (int m = 0; m < modeCount; ++m) {
        if (modes[m].mode != Mode(m))
            return false;
    }
    return true;
}
static_assert(inOrder(), "a mode's row at its own place");

// What a mode does with each character, looked up once per character of a file.
enum Action : quint8 {
    Drop,
    Keep,
    Fold,        // folded to what a typist types, then looked up again
    FoldBeside,  // folded beside a letter or digit (fullwidth punctuation), else dropped
    StandIn,     // the ideographic space, as the mode writes it
};
using ActionTable = std::array<Action, 0x10000>;

ActionTable makeActionTable(const ModeTraits& traits)
{
    const WidthTable& widths = widthTable();
    ActionTable actions{};
    for (char32_t u = 0; u < 0x10000; ++u) {
        const QChar c{char16_t(u)};
        if (widths[u] == traits.width && !isControl(char16_t(u)))
            actions[u] = u == 0x3000 && traits.ideographicSpaceAs != 0 ? StandIn : Keep;
        else if (traits.foldsToAscii && u >= 0x80 && AsciiFolding::folds(c))
            actions[u] = AsciiFolding::isFullwidthAscii(c) && !c.isLetterOrNumber() ? FoldBeside : Fold;
    }
    return actions;
}

const ActionTable& actionTable(Mode mode)
{
    static const auto tables = [] {
        std::array<ActionTable, modes.size()> made;
        for (const ModeTraits& traits : modes)
            made[size_t(traits.mode)] = makeActionTable(traits);
        return made;
    }();
    return tables[size_t(mode)];
}

// What filter() says, with the table at hand.
QChar keep(const ActionTable& actions, const ModeTraits& traits, QChar c)
{
    switch (actions[c.unicode()]) {
    case Keep:
        return c;
    case StandIn:
        return QChar(traits.ideographicSpaceAs);
    default:
        return {};
    }
}

// A letter or digit, in ASCII or in its fullwidth form: what fullwidth punctuation stands beside
// in English written on Chinese systems ("Ｘ９００！"), and not in Chinese ("好！").
bool isLetterOrDigit(QChar c)
{
    const char16_t u = c.unicode();
    const char16_t ascii = AsciiFolding::isFullwidthAscii(c) ? char16_t(u - 0xFEE0) : u;
    return ascii < 0x80 && QChar(ascii).isLetterOrNumber();
}

// Fullwidth punctuation that belongs to the word after it: an opening bracket or quote, and the
// signs written before a number or a name; the rest belongs to the word before it.
bool opensWhatFollows(QChar c)
{
    return QStringView(u"（［｛＜＂＇＄＃＠＋－").contains(c);
}

}  // namespace

int characterWidth(QChar c)
{
    return widthTable()[c.unicode()];
}

const ModeTraits& traitsOf(Mode mode)
{
    return modes[size_t(mode)];
}

QChar filter(Mode mode, QChar c)
{
    return keep(actionTable(mode), traitsOf(mode), c);
}

bool mayKeep(Mode mode, QChar c)
{
    return actionTable(mode)[c.unicode()] != Drop;
}

int charactersPerLine(int columns, Mode mode)
{
    return columns / traitsOf(mode).width;
}

Collector::Collector(Mode mode, qsizetype limit)
    : m_traits(traitsOf(mode))
    , m_limit(limit < 0 ? std::numeric_limits<qsizetype>::max() : limit)
{
    if (limit >= 0)
        m_text.reserve(limit);
    if (m_traits.foldsToAscii)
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
    // Most characters of a text in the other mode's script are dropped: only the table is asked.
    const ActionTable& actions = actionTable(m_traits.mode);
    char16_t held = m_held.unicode();
    char16_t before = m_beforeHeld.unicode();
    for (const QChar c : characters) {
        if (c == QLatin1Char('\b')) {
            held = 0;
            continue;
        }
        if (actions[held] != Drop) {
            if (m_full)
                return;
            keep(QChar(held), QChar(before), c);
        }
        if (held != 0)
            before = held;
        held = c.unicode();
    }
    m_held = QChar(held);
    m_beforeHeld = QChar(before);
}

void Collector::keep(QChar c, QChar before, QChar next)
{
    const ActionTable& actions = actionTable(m_traits.mode);
    if (actions[c.unicode()] == FoldBeside && !isLetterOrDigit(opensWhatFollows(c) ? next : before))
        return;
    if (actions[c.unicode()] != Fold && actions[c.unicode()] != FoldBeside) {
        const QChar kept = ::PracticeText::keep(actions, m_traits, c);
        if (!kept.isNull())
            append(kept);
        return;
    }
    for (const QChar f : m_folding->fold(c)) {
        const QChar kept = ::PracticeText::keep(actions, m_traits, f);
        if (!kept.isNull() && !m_full)
            append(kept);
    }
}

void Collector::endLine()
{
    if (!m_held.isNull() && !m_full)
        keep(m_held, m_beforeHeld, {});
    m_held = QChar();
    m_beforeHeld = QChar();
    // In English one space stands for each line break of the file; Chinese runs lines together.
    if (m_traits.lineBreakAs != 0 && !m_full)
        append(QChar(m_traits.lineBreakAs));
}

QString Collector::finish()
{
    if (!m_held.isNull() && !m_full)
        keep(m_held, m_beforeHeld, {});
    m_held = QChar();
    m_beforeHeld = QChar();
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
