#include "lines/LineBox.h"

#include "lines/LineAccessible.h"
#include "lines/LineInput.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScopedValueRollback>
#include <QStyleHints>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace {

int inputMethodDepth = 0;

// The reference line holding the selection on screen: one at a time, as in any other program.
QPointer<LineBox> selectionOwner;

}  // namespace

bool LineBox::handlingInputMethod()
{
    return inputMethodDepth > 0;
}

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
        m_cells.setText(m_text, font(), m_columnWidth);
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

int LineBox::selStart() const
{
    return m_kind == Kind::Typing ? length() : std::min(m_anchor, m_position);
}

int LineBox::selLength() const
{
    return m_kind == Kind::Typing ? 0 : std::abs(m_position - m_anchor);
}

QString LineBox::selectedText() const
{
    return m_text.mid(selStart(), selLength());
}

void LineBox::setCharColor(int position, int count, const QColor& color)
{
    const int from = std::clamp(position, 0, length());
    const int to = std::clamp(position + count, from, length());
    if (from == to)
        return;
    std::fill(m_colours.begin() + from, m_colours.begin() + to, color);
    updateCharacters(from, to);
}

QColor LineBox::charColor(int position) const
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
    if (locked)
        discardComposition();
    restartBlink();
    updateCaret();
}

void LineBox::discardComposition()
{
    if (!isComposing())
        return;
    {
        // Some input methods answer a reset by committing what was being composed: that is dropped.
        const QScopedValueRollback discarding(m_discarding, true);
        if (hasFocus())
            QGuiApplication::inputMethod()->reset();
    }
    // Others answer nothing at all; what is drawn goes either way.
    clearComposition();
}

void LineBox::clearComposition()
{
    if (!isComposing())
        return;
    update(compositionRect().toAlignedRect().adjusted(-1, 0, 1, 0));
    m_preedit.clear();
    m_preeditFormats.clear();
    updateCaret();
}

void LineBox::setColumnWidth(qreal width)
{
    m_columnWidth = width;
    if (m_kind == Kind::Reference || !m_reference)
        m_cells.setText(m_text, font(), m_columnWidth);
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
    updateCells();
}

void LineBox::updateCells()
{
    update();
}

void LineBox::setBackColor(const QColor& color)
{
    m_back = color;
    update();
}

void LineBox::setForeColor(const QColor& color)
{
    m_fore = color;
    update();
}

QVariant LineBox::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        return m_kind == Kind::Typing && !m_locked;
    case Qt::ImReadOnly:
        return m_locked;
    case Qt::ImCursorRectangle:
    case Qt::ImAnchorRectangle:
        return QRectF(caretRect());
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
    case Qt::ImAbsolutePosition:
        return length();
    case Qt::ImSurroundingText:
    case Qt::ImTextBeforeCursor:
        return m_text;
    case Qt::ImTextAfterCursor:
    case Qt::ImCurrentSelection:
        return QString();
    default:
        return QWidget::inputMethodQuery(query);
    }
}

bool LineBox::event(QEvent* event)
{
    if (m_kind == Kind::Typing && event->type() == QEvent::KeyPress) {
        // Tab is text in a typing line, not a move to the next line.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    if (m_kind == Kind::Typing && event->type() == QEvent::ShortcutOverride) {
        // What types text goes into the line before any shortcut of the window.
        auto* key = static_cast<QKeyEvent*>(event);
        if (typesText(*key) || key->key() == Qt::Key_Backspace || key->matches(QKeySequence::Paste)) {
            key->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void LineBox::keyPressEvent(QKeyEvent* event)
{
    Q_EMIT keyPressed(this);
    event->accept();
    // Most keys type a character: no shortcut to look up for them.
    const bool typing = typesText(*event);
    if (!typing && event->matches(QKeySequence::Copy)) {
        if (selectionOwner && selectionOwner->selLength() > 0)
            QGuiApplication::clipboard()->setText(selectionOwner->selectedText());
        return;
    }
    if (m_kind == Kind::Reference) {
        event->ignore();
        return;
    }
    if (!typing && event->matches(QKeySequence::Paste)) {
        input(QGuiApplication::clipboard()->text());
        return;
    }
    if (m_locked) {
        if (typing)
            Q_EMIT inputRefused(this);
        return;
    }
    const LineEdit edit = editForKey(*event, m_text);
    if (edit.changes())
        replaceEnd(edit.keep, edit.added);
}

void LineBox::input(const QString& text)
{
    if (m_kind != Kind::Typing)
        return;
    if (m_locked) {
        Q_EMIT inputRefused(this);
        return;
    }
    const LineEdit edit = appendedEdit(m_text, text);
    if (edit.changes())
        replaceEnd(edit.keep, edit.added);
}

void LineBox::eraseFrom(int position)
{
    if (m_kind == Kind::Typing && !m_locked)
        truncate(position);
}

void LineBox::inputMethodEvent(QInputMethodEvent* event)
{
    event->accept();
    if (m_kind == Kind::Reference)
        return;
    // An input method may still send what it had to a line locked since.
    if (m_locked || m_discarding) {
        clearComposition();
        if (m_locked && !m_discarding && !event->commitString().isEmpty())
            Q_EMIT inputRefused(this);
        return;
    }

    // The composition as it stands after this event, in place before the commit's change is raised.
    update(compositionRect().toAlignedRect().adjusted(-1, 0, 1, 0));
    m_preedit = event->preeditString();
    m_preeditFormats.clear();
    m_preeditCaret = int(m_preedit.size());
    m_preeditCaretShown = true;
    for (const QInputMethodEvent::Attribute& a : event->attributes()) {
        if (a.type == QInputMethodEvent::Cursor) {
            m_preeditCaret = std::clamp(a.start, 0, int(m_preedit.size()));
            m_preeditCaretShown = a.length != 0;
        } else if (a.type == QInputMethodEvent::TextFormat) {
            const QTextCharFormat format = qvariant_cast<QTextFormat>(a.value).toCharFormat();
            if (format.isValid() && a.length > 0)
                m_preeditFormats.append({a.start, a.length, format});
        }
    }
    update(compositionRect().toAlignedRect().adjusted(-1, 0, 1, 0));
    updateCaret();

    ++inputMethodDepth;
    // Only what comes before the end may be replaced: an input method correcting what it committed.
    int keep = length();
    if (event->replacementLength() > 0 && event->replacementStart() < 0)
        keep = std::max(0, keep + event->replacementStart());
    LineEdit edit = appendedEdit(m_text, event->commitString());
    if (edit.changes() || keep < length())
        replaceEnd(keep, edit.added);
    --inputMethodDepth;
    if (!m_preedit.isEmpty())
        Q_EMIT composing(this);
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
        if (selLength() > 0 && clipboard->supportsSelection())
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

void LineBox::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), m_back);
    if (m_kind == Kind::Reference) {
        QList<QTextLayout::FormatRange> selections;
        if (selLength() > 0) {
            QTextCharFormat selected;
            selected.setBackground(palette().brush(QPalette::Highlight));
            selected.setForeground(palette().brush(QPalette::HighlightedText));
            selections.append({selStart(), selLength(), selected});
        }
        m_cells.draw(painter, m_fore, selections);
        for (qsizetype k = m_text.indexOf(QLatin1Char('\t')); k >= 0; k = m_text.indexOf(QLatin1Char('\t'), k + 1))
            drawTab(painter, int(k), m_fore);
        return;
    }
    drawTyped(painter, event->rect());
    if (isComposing()) {
        drawComposition(painter);
    } else if (showsCaret()) {
        painter.setPen(m_fore);
        cells().drawCaret(painter, cellEdge(length()), m_fore);
    }
}

void LineBox::drawTyped(QPainter& painter, const QRect& area)
{
    const LineCells& cells = this->cells();
    const QList<qreal>& edges = cells.edges();
    const int shown = std::min(length(), cells.count());
    // Only the cells the paint reaches: a key repaints one.
    const int first =
        int(std::upper_bound(edges.begin(), edges.begin() + shown, qreal(area.left()) - 1) - edges.begin()) - 1;
    CellGlyphs* wrong = nullptr;
    for (int k = std::max(0, first); k < shown && edges[k] <= area.right() + 1; ++k) {
        const QChar c = m_text.at(k);
        const QColor colour = charColor(k);
        if (c == QLatin1Char('\t')) {
            drawTab(painter, k, colour);
            continue;
        }
        if (c.isSpace())
            continue;
        painter.setPen(colour);
        if (c == cells.text().at(k)) {
            // The reference's own glyphs, exactly where the line above has them.
            for (const QGlyphRun& run : cells.glyphsOf(k))
                painter.drawGlyphRun(QPointF(0, 0), run);
        } else {
            if (!wrong)
                wrong = &CellGlyphs::forFont(font());
            wrong->draw(painter, c, edges[k], edges[k + 1] - edges[k], cells.baseline());
        }
    }
}

void LineBox::drawTab(QPainter& painter, int k, const QColor& colour) const
{
    // A tab is blank space on its own: an arrow across its column, in the character's colour, shows
    // that there is one to type.
    const QFontMetricsF metrics(font());
    const qreal left = cellEdge(k);
    const qreal right = cellEdge(k + 1);
    const qreal y = metrics.ascent() - metrics.xHeight() / 2;
    const qreal head = std::max<qreal>(1.5, (right - left) / 3);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, std::max<qreal>(1, metrics.lineWidth())));
    painter.drawLine(QPointF(left + 1, y), QPointF(right - 1, y));
    painter.drawLine(QPointF(right - 1 - head, y - head), QPointF(right - 1, y));
    painter.drawLine(QPointF(right - 1 - head, y + head), QPointF(right - 1, y));
    painter.restore();
}

QRectF LineBox::compositionRect() const
{
    if (!isComposing())
        return {};
    const qreal width = QFontMetricsF(font()).horizontalAdvance(m_preedit);
    qreal left = cellEdge(length());
    // A composition longer than what is left of the line is drawn over its end, all of it in sight.
    if (left + width > this->width())
        left = std::max<qreal>(0, this->width() - width);
    return {left, 0, width, qreal(height())};
}

void LineBox::drawComposition(QPainter& painter)
{
    // Drawn plain, in the line's own colour, with the input method's own marks: it is not input yet,
    // and neither checked nor coloured.
    QTextLayout layout(m_preedit, font());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setFormats(m_preeditFormats);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);
    layout.endLayout();
    const QRectF area = compositionRect();
    painter.fillRect(area, m_back);
    painter.setPen(m_fore);
    layout.draw(&painter, area.topLeft());
    if (showsCaret() && m_preeditCaretShown)
        layout.drawCursor(&painter, area.topLeft(), m_preeditCaret, 1);
}

void LineBox::updateCharacters(int from, int to)
{
    // The cells from `from` to `to`, and the caret after them.
    const qreal left = cellEdge(from);
    const qreal right = std::max(cellEdge(std::max(from, to)), cellEdge(length()));
    update(QRectF(left - 1, 0, right - left + 3, height()).toAlignedRect());
    if (isComposing())
        update(compositionRect().toAlignedRect().adjusted(-1, 0, 1, 0));
}

bool LineBox::showsCaret() const
{
    return m_kind == Kind::Typing && !m_locked && hasFocus() && m_caretOn;
}

void LineBox::updateCaret()
{
    update(caretRect().adjusted(-1, 0, 1, 0));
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
        if (m_kind == Kind::Reference || !m_reference)
            m_cells.setText(m_text, font(), m_columnWidth);
        update();
    }
}
