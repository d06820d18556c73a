#include "window/LineBox.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

namespace {

// A line holds one line of text: paste brings no breaks, whatever the source used.
QString withoutLineBreaks(QString text)
{
    text.removeIf([](QChar c) {
        return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar::LineSeparator ||
               c == QChar::ParagraphSeparator;
    });
    return text;
}

int inputMethodDepth = 0;

}  // namespace

// Draws each character of a typing line in the width of the reference character above it, as a
// syntax highlighter formats text: the formats go to the line's layout, not into the document, so
// the text and what screen readers hear of it stay as typed.
class CellFormats : public QSyntaxHighlighter {
public:
    explicit CellFormats(LineBox* line)
        : QSyntaxHighlighter(line->document())
        , m_line(line)
    {
    }

protected:
    void highlightBlock(const QString& text) override
    {
        const QString reference = m_line->m_reference->text();
        const QList<qreal>& edges = m_line->m_cells;
        const QFontMetricsF metrics(m_line->font());
        const qsizetype n = std::min({text.size(), reference.size(), edges.size() - 1});
        for (int k = 0; k < n; ++k) {
            const QChar c = text.at(k);
            // Right characters are the reference's own width; tabs end at the next cell edge.
            if (c == reference.at(k) || c == QLatin1Char('\t'))
                continue;
            const qreal cell = edges[k + 1] - edges[k];
            qreal width = metrics.horizontalAdvance(c);
            if (std::abs(width - cell) < 0.01)
                continue;
            QTextCharFormat format;
            if (width > cell) {
                const int stretch = std::max(1, int(100 * cell / width));
                QFont narrowed = m_line->font();
                narrowed.setStretch(stretch);
                format.setFontStretch(stretch);
                width = QFontMetricsF(narrowed).horizontalAdvance(c);
            }
            if (std::abs(width - cell) >= 0.01) {
                format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
                format.setFontLetterSpacing(cell - width);
            }
            setFormat(k, 1, format);
        }
    }

private:
    LineBox* m_line;
};

bool LineBox::handlingInputMethod()
{
    return inputMethodDepth > 0;
}

LineBox::LineBox(int index, QWidget* parent)
    : QTextEdit(parent)
    , m_index(index)
{
    // Set up before it is laid out: a document without a page skips its layout, and the wrap mode,
    // set last, gives it one, instead of a layout of the empty line after each setting.
    document()->setPageSize(QSizeF(0, 0));
    document()->setDocumentMargin(0);
    setWordWrapMode(QTextOption::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    // Every colouring would otherwise be an undo step, and undo could bring back checked text.
    setUndoRedoEnabled(false);
    setAcceptRichText(false);
    setAcceptDrops(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    setTabChangesFocus(false);
    setAutoFillBackground(true);
    viewport()->setAutoFillBackground(true);
    setCursorWidth(0);
    // The line's glyphs stay shaped between layouts: colouring, the caret and painting all measure
    // the line, and would each shape it anew, at a cost that grows with its length.
    document()->firstBlock().layout()->setCacheEnabled(true);
    // One line that never wraps, laid out on a page as wide as the box (see resizeEvent): on a page
    // of no width, as QTextEdit gives an unwrapped line, Qt finds the line too wide and lays it out
    // two more times on every keystroke.
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    connect(this, &QTextEdit::textChanged, this, &LineBox::onTextChanged);
}

void LineBox::onTextChanged()
{
    // textChanged also fires for an input method's preedit; only a real change of the text is a
    // change of the line.
    QString now = document()->toRawText();
    if (now == m_text)
        return;
    // The characters of the unchanged beginning keep their colours; the others have none yet.
    qsizetype kept = 0;
    while (kept < std::min(now.size(), m_text.size()) && now.at(kept) == m_text.at(kept))
        ++kept;
    m_colours.resize(now.size());
    std::fill(m_colours.begin() + kept, m_colours.end(), QColor());
    m_text = std::move(now);
    if (m_cellFormats && m_text.contains(QLatin1Char('\t')) != m_hasTabStops)
        setTabStops(!m_hasTabStops);
    // Whoever checks the line colours it while told; the colours are shown once, after.
    ++m_reporting;
    Q_EMIT changed(this);
    --m_reporting;
    showColours();
}

void LineBox::setText(const QString& text)
{
    if (text == m_text)
        return;
    // One edit block gives one textChanged, raised at endEditBlock with the new text in place and
    // the caret moved along to its end. A blank format keeps the old colours off the new text.
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(text, QTextCharFormat());
    cursor.endEditBlock();
}

void LineBox::truncate(int length)
{
    if (length < 0 || length >= this->length())
        return;
    QTextCursor cursor(document());
    cursor.setPosition(length);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

void LineBox::typeAtEnd(const QString& text)
{
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
    setTextCursor(cursor);
}

int LineBox::selStart() const
{
    return textCursor().selectionStart();
}

void LineBox::setSelStart(int position)
{
    QTextCursor cursor = textCursor();
    cursor.setPosition(qBound(0, position, length()));
    setTextCursor(cursor);
}

int LineBox::selLength() const
{
    const QTextCursor cursor = textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

void LineBox::setCharColor(int position, int count, const QColor& color)
{
    const int from = qBound(0, position, length());
    const int to = qBound(from, position + count, length());
    if (from == to)
        return;
    std::fill(m_colours.begin() + from, m_colours.begin() + to, color);
    if (m_reporting == 0)
        showColours();
}

QColor LineBox::charColor(int position) const
{
    if (position < 0 || position >= length())
        return {};
    return m_colours.at(position).isValid() ? m_colours.at(position) : foreColor();
}

void LineBox::showColours()
{
    // Drawn over the text rather than written into it: formatting the document would change its
    // text as screen readers see it (every colouring an update of the characters), and lay the
    // line out again. The runs that stand as they were keep their cursors: placing a cursor
    // measures the line up to it, which done for every run at every key would make a key cost
    // more the further along the line it is typed.
    const QList<ExtraSelection> before = extraSelections();
    QList<ExtraSelection> runs;
    for (int start = 0; start < length();) {
        const QColor colour = m_colours.at(start);
        int end = start + 1;
        while (end < length() && m_colours.at(end) == colour)
            ++end;
        if (colour.isValid()) {
            const qsizetype i = runs.size();
            if (i < before.size() && before[i].cursor.anchor() == start && before[i].cursor.position() == end &&
                before[i].format.foreground().color() == colour) {
                runs.append(before[i]);
            } else {
                ExtraSelection run;
                run.cursor = QTextCursor(document());
                run.cursor.setPosition(start);
                run.cursor.setPosition(end, QTextCursor::KeepAnchor);
                run.format.setForeground(colour);
                // Qt skips a run whose pixel-aligned area overlaps one drawn before, which
                // neighbouring runs do wherever a font's cells are not whole pixels wide (WenQuanYi,
                // DejaVu): a background, even a clear one, has every run drawn.
                run.format.setBackground(QColor(Qt::transparent));
                runs.append(run);
            }
        }
        start = end;
    }
    setExtraSelections(runs);
}

void LineBox::setLocked(bool locked)
{
    m_locked = locked;
    setReadOnly(locked);
    if (locked)
        discardComposition();
}

bool LineBox::isComposing() const
{
    const QTextLayout* layout = document()->firstBlock().layout();
    return layout && !layout->preeditAreaText().isEmpty();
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
    QInputMethodEvent none;
    QTextEdit::inputMethodEvent(&none);
}

void LineBox::setColumnWidth(qreal width)
{
    setTabStopDistance(width);
}

QList<qreal> LineBox::cellEdges() const
{
    // Lays the text out where that hasn't happened yet (a hidden line).
    document()->documentLayout()->documentSize();
    const QTextLayout* layout = document()->firstBlock().layout();
    if (!layout || layout->lineCount() == 0)
        return {0};
    const QTextLine line = layout->lineAt(0);
    QList<qreal> edges;
    edges.reserve(length() + 1);
    for (int k = 0; k <= length(); ++k)
        edges.append(line.cursorToX(k));
    return edges;
}

void LineBox::followCells(LineBox* reference)
{
    m_reference = reference;
    updateCells();
}

void LineBox::updateCells()
{
    // Nothing to follow yet (the lines are made empty): set up when the reference gets its text.
    if (!m_reference || (m_reference->length() == 0 && !m_cellFormats))
        return;
    if (!m_cellFormats)
        m_cellFormats = new CellFormats(this);
    m_cells = m_reference->cellEdges();
    setTabStops(m_text.contains(QLatin1Char('\t')));
    m_cellFormats->rehighlight();
}

void LineBox::setTabStops(bool set)
{
    // A tab goes on to the next tab stop: the stops are the reference's cell edges, so that a tab
    // takes exactly the cell above it. They are the block's own, which the document's default
    // ones give way to, and are there only while the line holds a tab: the layout reads the whole
    // list at every key.
    QTextBlockFormat block;
    if (set) {
        QList<QTextOption::Tab> stops;
        stops.reserve(m_cells.size());
        for (qsizetype k = 1; k < m_cells.size(); ++k)
            stops.append(QTextOption::Tab(m_cells[k], QTextOption::LeftTab));
        block.setTabPositions(stops);
    }
    m_hasTabStops = set;
    QTextCursor(document()).setBlockFormat(block);
}

QColor LineBox::backColor() const
{
    return palette().color(QPalette::Base);
}

void LineBox::setBackColor(const QColor& color)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Base, color);
    pal.setColor(QPalette::Window, color);
    setPalette(pal);
}

QColor LineBox::foreColor() const
{
    return palette().color(QPalette::Text);
}

void LineBox::setForeColor(const QColor& color)
{
    // The caret is painted in the Text colour too, so on a dark line it has to be a light one.
    QPalette pal = palette();
    pal.setColor(QPalette::Text, color);
    setPalette(pal);
}

void LineBox::keyPressEvent(QKeyEvent* event)
{
    int key = event->key();
    Q_EMIT keyDown(this, &key, event->modifiers());
    // Some keys arrive with no key code at all (composed characters): only a handler cancels.
    if (key == 0 && event->key() != 0) {
        event->accept();
        return;
    }
    // Alt (not AltGr, which types characters of its own) and Super make a key a command, never
    // text; the access keys of the menu's enabled commands are taken before the key gets here.
    if (event->modifiers() & (Qt::AltModifier | Qt::MetaModifier)) {
        event->accept();
        return;
    }
    // One line: Enter, with any modifier, adds nothing.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    if (m_locked && !(event->modifiers() & Qt::ControlModifier) && !event->text().isEmpty() &&
        event->text().at(0).isPrint())
        Q_EMIT inputRefused(this);
    QTextEdit::keyPressEvent(event);
}

void LineBox::inputMethodEvent(QInputMethodEvent* event)
{
    // QTextEdit inserts a commit string even when read-only, and would keep drawing a composition
    // that a locked line no longer lets the input method end.
    if (m_locked || m_discarding) {
        clearComposition();
        event->accept();
        if (m_locked && !m_discarding && !event->commitString().isEmpty())
            Q_EMIT inputRefused(this);
        return;
    }
    // A composition takes the text's format, which carries no colour: it is drawn plain until it
    // is committed and checked, never in the green of the character before it.
    ++inputMethodDepth;
    QTextEdit::inputMethodEvent(event);
    --inputMethodDepth;
    if (!event->preeditString().isEmpty())
        Q_EMIT composing(this);
}

void LineBox::mousePressEvent(QMouseEvent* event)
{
    // The middle button would paste X11's primary selection at the click point, mid-line.
    if (event->button() == Qt::MiddleButton || !m_mousePlacesCaret) {
        event->accept();
        return;
    }
    QTextEdit::mousePressEvent(event);
}

void LineBox::mouseMoveEvent(QMouseEvent* event)
{
    if (m_mousePlacesCaret)
        QTextEdit::mouseMoveEvent(event);
    else
        event->accept();
}

void LineBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::MiddleButton && m_mousePlacesCaret)
        QTextEdit::mouseDoubleClickEvent(event);
    else
        event->accept();
}

void LineBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::MiddleButton && m_mousePlacesCaret)
        QTextEdit::mouseReleaseEvent(event);
    else
        event->accept();
    Q_EMIT mouseUp(this);
}

void LineBox::paintEvent(QPaintEvent* event)
{
    QTextEdit::paintEvent(event);
    if (m_text.contains(QLatin1Char('\t')))
        drawTabs();
}

void LineBox::drawTabs()
{
    // A tab is blank space on its own: an arrow across its column, in the character's colour, shows
    // that there is one to type.
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF metrics(font());
    for (qsizetype k = m_text.indexOf(QLatin1Char('\t')); k >= 0; k = m_text.indexOf(QLatin1Char('\t'), k + 1)) {
        QTextCursor cursor(document());
        cursor.setPosition(int(k));
        const QRectF start = cursorRect(cursor);
        cursor.setPosition(int(k) + 1);
        const qreal right = cursorRect(cursor).x();
        const qreal left = start.x();
        const qreal y = start.y() + metrics.ascent() - metrics.xHeight() / 2;
        const qreal head = std::max<qreal>(1.5, (right - left) / 3);
        painter.setPen(QPen(charColor(int(k)), std::max<qreal>(1, metrics.lineWidth())));
        painter.drawLine(QPointF(left + 1, y), QPointF(right - 1, y));
        painter.drawLine(QPointF(right - 1 - head, y - head), QPointF(right - 1, y));
        painter.drawLine(QPointF(right - 1 - head, y + head), QPointF(right - 1, y));
    }
}

void LineBox::focusInEvent(QFocusEvent* event)
{
    QTextEdit::focusInEvent(event);
    setCursorWidth(1);
    Q_EMIT gotFocus(this);
}

void LineBox::focusOutEvent(QFocusEvent* event)
{
    // Without this, a line that loses the focus during its own keystroke keeps a caret drawn.
    setCursorWidth(0);
    QTextEdit::focusOutEvent(event);
}

void LineBox::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    setLineWrapColumnOrWidth(viewport()->width());
}

void LineBox::wheelEvent(QWheelEvent* event)
{
    // A line never scrolls away from its reference.
    event->ignore();
}

bool LineBox::canInsertFromMimeData(const QMimeData* source) const
{
    return !m_locked && source->hasText();
}

void LineBox::insertFromMimeData(const QMimeData* source)
{
    if (m_locked || !source->hasText())
        return;
    textCursor().insertText(withoutLineBreaks(source->text()));
    ensureCursorVisible();
}
