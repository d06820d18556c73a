// The line's text, its colours, its state and the mouse; drawing is in LineBoxDrawing.cpp, keys
// and the input method in LineBoxInput.cpp.
#include "lines/LineBox.h"

#include "lines/LineAccessible.h"

#include <QAccessible>
#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QInputMethod>
#include <QMouseEvent>
#include <QPointer>
#include <QStyleHints>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// The reference line holding the selection on screen: one at a time, as in any other program.
QPointer<LineBox> selectionOwner;

}  // namespace

LineBox::LineBox(Kind kind, int index, QWidget* parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_index(index)
{
    static const bool accessible = (QAccessible::installFactory(accessibleLine), true);
    Q_UNUSED(accessible);
    // Every pixel is the line's own: nothing behind it needs drawing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_InputMethodEnabled, kind == Kind::Typing);
    if (kind == Kind::Typing) {
        setFocusPolicy(Qt::StrongFocus);
    } else {
        setFocusPolicy(Qt::ClickFocus);
        setCursor(Qt::IBeamCursor);
    }
}

const LineCells& LineBox::cells() const
{
    return m_reference ? m_reference->m_cells : m_cells;
}

qreal LineBox::cellEdge(int k) const
{
    const QList<qreal>& edges = cells().edges();
    if (k < edges.size())
        return edges[k];
    // Past the reference (a line on its own, or input about to be cut): the font's own widths.
    return edges.last() + QFontMetricsF(font()).horizontalAdvance(m_text.mid(edges.size() - 1, k - edges.size() + 1));
}

void LineBox::setText(const QString& text)
{
    qsizetype kept = 0;
    const qsizetype n = std::min(text.size(), m_text.size());
    while (kept < n && text.at(kept) == m_text.at(kept))
        ++kept;
    replaceEnd(int(kept), text.mid(kept));
}

void LineBox::truncate(int length)
{
    if (length >= 0 && length < this->length())
        replaceEnd(length, {});
}

void LineBox::typeAtEnd(const QString& text)
{
    replaceEnd(length(), text);
}

void LineBox::replaceEnd(int keep, const QString& added)
{
    keep = std::clamp(keep, 0, length());
    if (QStringView(m_text).mid(keep) == added)
        return;
    const int before = length();
    const QString removed = m_text.mid(keep);
    m_text.truncate(keep);
    m_text += added;
    // The characters of the unchanged beginning keep their colours; the others have none yet.
    m_colours.resize(keep);
    m_colours.resize(m_text.size());
    if (m_kind == Kind::Reference || !m_reference)
        m_cells.setText(m_text, font(), m_columnWidth, m_ascii);
    if (m_kind == Kind::Reference) {
        m_anchor = m_position = 0;
        update();
    } else {
        updateCharacters(keep, std::max(before, length()));
        restartBlink();
    }
    if (QAccessible::isActive()) {
        if (!removed.isEmpty()) {
            QAccessibleTextRemoveEvent event(this, keep, removed);
            QAccessible::updateAccessibility(&event);
        }
        if (!added.isEmpty()) {
            QAccessibleTextInsertEvent event(this, keep, added);
            QAccessible::updateAccessibility(&event);
        }
    }
    if (hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
    Q_EMIT changed(this);
}

int LineBox::selectionStart() const
{
    return m_kind == Kind::Typing ? length() : std::min(m_anchor, m_position);
}

int LineBox::selectionLength() const
{
    return m_kind == Kind::Typing ? 0 : std::abs(m_position - m_anchor);
}

QString LineBox::selectedText() const
{
    return m_text.mid(selectionStart(), selectionLength());
}

void LineBox::setCharacterColour(int position, int count, const QColor& color)
{
    const int from = std::clamp(position, 0, length());
    const int to = std::clamp(position + count, from, length());
    if (from == to)
        return;
    std::fill(m_colours.begin() + from, m_colours.begin() + to, color);
    updateCharacters(from, to);
}

QColor LineBox::characterColour(int position) const
{
    if (position < 0 || position >= length())
        return {};
    return m_colours.at(position).isValid() ? m_colours.at(position) : m_fore;
}

void LineBox::setLocked(bool locked)
{
    m_locked = locked;
    // An input method has nothing to compose for a line that takes no input.
    setAttribute(Qt::WA_InputMethodEnabled, m_kind == Kind::Typing && !locked);
    // Nor does the keyboard take a locked line in turn (only a click does): a screen reader would sit
    // in it, read-only, and hear nothing when Begin opens it.
    if (m_kind == Kind::Typing)
        setFocusPolicy(locked ? Qt::ClickFocus : Qt::StrongFocus);
    if (locked)
        discardComposition();
    restartBlink();
    updateCaret();
}

void LineBox::setColumnWidth(qreal width)
{
    m_columnWidth = width;
    if (m_kind == Kind::Reference || !m_reference)
        m_cells.setText(m_text, font(), m_columnWidth, m_ascii);
    update();
}

QList<qreal> LineBox::cellEdges() const
{
    QList<qreal> edges;
    edges.reserve(length() + 1);
    for (int k = 0; k <= length(); ++k)
        edges.append(cellEdge(k));
    return edges;
}

QRectF LineBox::glyphInk(int k) const
{
    return cells().inkOf(k);
}

QRect LineBox::caretRect() const
{
    qreal x = cellEdge(length());
    if (isComposing())
        x = compositionRect().left() + QFontMetricsF(font()).horizontalAdvance(m_preedit.left(m_preeditCaret));
    const qreal height = cells().lineHeight() > 0 ? cells().lineHeight() : QFontMetricsF(font()).height();
    return QRectF(x, 0, 1, height).toAlignedRect();
}

void LineBox::followCells(LineBox* reference)
{
    m_reference = reference;
    update();
}

void LineBox::setBackgroundColour(const QColor& color)
{
    m_back = color;
    update();
}

void LineBox::setTextColour(const QColor& color)
{
    m_fore = color;
    update();
}

void LineBox::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (m_kind != Kind::Reference || event->button() != Qt::LeftButton)
        return;
    const int at = cells().cellAt(event->position().x() + 0.5 * QFontMetricsF(font()).averageCharWidth());
    if (m_tripleClick.isActive()) {
        m_tripleClick.stop();
        select(0, length());
        return;
    }
    select(at, at);
    m_selecting = true;
}

void LineBox::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (!m_selecting || !(event->buttons() & Qt::LeftButton))
        return;
    select(m_anchor, cells().cellAt(event->position().x() + 0.5 * QFontMetricsF(font()).averageCharWidth()));
}

void LineBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    if (m_kind != Kind::Reference || event->button() != Qt::LeftButton)
        return;
    // The word under the pointer, then the whole line with a third click.
    const int at = std::min(cells().cellAt(event->position().x()), std::max(0, length() - 1));
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, m_text);
    words.setPosition(at);
    const qsizetype start = words.isAtBoundary() ? at : words.toPreviousBoundary();
    words.setPosition(at);
    const qsizetype end = words.toNextBoundary();
    select(int(std::max<qsizetype>(0, start < 0 ? at : start)), int(end < 0 ? length() : end));
    m_selecting = false;
    m_tripleClick.start(QGuiApplication::styleHints()->mouseDoubleClickInterval(), this);
}

void LineBox::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (m_kind == Kind::Reference && event->button() == Qt::LeftButton) {
        m_selecting = false;
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (selectionLength() > 0 && clipboard->supportsSelection())
            clipboard->setText(selectedText(), QClipboard::Selection);
    }
    Q_EMIT mouseUp(this);
}

void LineBox::select(int anchor, int position)
{
    if (selectionOwner && selectionOwner != this)
        selectionOwner->select(0, 0);
    m_anchor = std::clamp(anchor, 0, length());
    m_position = std::clamp(position, 0, length());
    if (m_anchor != m_position)
        selectionOwner = this;
    update();
}

void LineBox::updateCharacters(int from, int to)
{
    // The cells from `from` to `to`, the caret after them (one pixel wide at their right edge), and
    // wherever their glyphs put ink beyond their cells.
    const qreal left = cellEdge(from);
    const qreal right = std::max(cellEdge(std::max(from, to)), cellEdge(length()));
    QRectF area(left, 0, right + 1 - left, height());
    for (int k = from; k < std::min(to, length()); ++k)
        area |= cells().inkOf(k);
    update(area.toAlignedRect());
    if (isComposing())
        update(compositionRect().toAlignedRect().adjusted(-1, 0, 1, 0));
}

bool LineBox::showsCaret() const
{
    return m_kind == Kind::Typing && !m_locked && hasFocus() && m_caretOn;
}

void LineBox::updateCaret()
{
    // The caret's own pixels only (its box is rounded out to them): a key repaints its cell and
    // the caret, not the cells beside them.
    update(caretRect());
}

void LineBox::restartBlink()
{
    m_caretOn = true;
    // The desktop's flash time is a whole on-and-off cycle; 0 or less: a caret that doesn't blink.
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (m_kind == Kind::Typing && !m_locked && hasFocus() && flash >= 2)
        m_blink.start(flash / 2, this);
    else
        m_blink.stop();
}

void LineBox::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_blink.timerId()) {
        m_caretOn = !m_caretOn;
        updateCaret();
    } else if (event->timerId() == m_tripleClick.timerId()) {
        m_tripleClick.stop();
    } else {
        QWidget::timerEvent(event);
    }
}

void LineBox::focusInEvent(QFocusEvent*)
{
    // Not QWidget's own, which repaints the whole line: only the caret changes.
    restartBlink();
    updateCaret();
    Q_EMIT gotFocus(this);
}

void LineBox::focusOutEvent(QFocusEvent*)
{
    m_blink.stop();
    updateCaret();
}

void LineBox::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        m_wrongGlyphs = nullptr;
        if (m_kind == Kind::Reference || !m_reference)
            m_cells.setText(m_text, font(), m_columnWidth, m_ascii);
        update();
    }
}

void LineBox::copySelection()
{
    if (selectionOwner && selectionOwner->selectionLength() > 0)
        QGuiApplication::clipboard()->setText(selectionOwner->selectedText());
}
