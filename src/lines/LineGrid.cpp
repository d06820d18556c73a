#include "lines/LineGrid.h"

#include "lines/LineColours.h"
#include "lines/LineFont.h"
#include "lines/WidthHintLabel.h"
#include "typing/WidthHint.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QInputMethod>

#include <algorithm>
#include <cmath>

LineGrid::LineGrid(CheckingRun& run, const QFont& font, QWidget* parent)
    : QWidget(parent)
    , m_font(font)
    , m_checker(*this, run)
{
    setObjectName(QStringLiteral("lineGrid"));
    // Once for all the lines, which take it from here.
    setFont(m_font);

    m_hint = new WidthHintLabel(this);
}

void LineGrid::layOut(const Layout::Grid& grid)
{
    using namespace Layout;

    m_columns = grid.columns;
    while (capacity() > grid.pairs) {
        delete m_referenceLines.takeLast();
        delete m_typingLines.takeLast();
    }
    while (capacity() < grid.pairs) {
        const int i = capacity();
        m_referenceLines.append(makeLine(false, i));
        m_typingLines.append(makeLine(true, i));
        // Each typed character is drawn in the cell of the reference character above it.
        LineBox* typing = m_typingLines.last();
        typing->followCells(m_referenceLines.last());
        connect(m_referenceLines.last(), &LineBox::changed, typing, qOverload<>(&QWidget::update));
    }
    m_hint->raise();
    const int width = toPixels(grid.clientWidth);
    const int height = toPixels(lineHeight);
    for (int i = 0; i < capacity(); ++i) {
        m_referenceLines[i]->setGeometry(0, toPixels(referenceTop(i)), width, height);
        m_typingLines[i]->setGeometry(toPixels(typingLeft(i)), toPixels(typingTop(i)), width, height);
    }
    setFixedSize(width, toPixels(grid.clientHeight));
}

LineBox* LineGrid::makeLine(bool typing, int index)
{
    auto* box = new LineBox(typing ? LineBox::Kind::Typing : LineBox::Kind::Reference, index, this);
    box->setObjectName(QStringLiteral("%1%2").arg(typing ? u"typingLine" : u"referenceLine").arg(index));
    // Screen readers say which line is which, counting from 1 as people do.
    box->setAccessibleName(typing ? QStringLiteral("输入行 %1").arg(index + 1)
                                  : QStringLiteral("参考行 %1").arg(index + 1));
    box->setAsciiFace(m_ascii);
    if (m_columnWidth > 0)
        box->setColumnWidth(m_columnWidth);
    box->hide();
    // Reference lines are never edited by the user; typing lines open one by one during a run.
    box->setLocked(true);
    // The lines' colours are the program's, whatever the desktop's palette (a dark theme would
    // otherwise write light text on the grey lines).
    box->setBackgroundColour(typing ? LineColours::typingBackground : LineColours::windowGrey);
    box->setTextColour(typing ? LineColours::typingText : LineColours::referenceText);
    connectLine(box, typing);
    return box;
}

void LineGrid::connectLine(LineBox* box, bool typing)
{
    if (!typing) {
        connect(box, &LineBox::gotFocus, this, [this](LineBox* b) { m_checker.referenceFocused(b->index()); });
        return;
    }
    connect(box, &LineBox::changed, this, [this](LineBox* b) {
        m_checker.typingChanged(b->index());
        Q_EMIT inputMoved();
    });
    // A note on the last character goes with the next key.
    connect(box, &LineBox::keyPressed, this, &LineGrid::hideWidthHint);
    connect(box, &LineBox::composing, this, &LineGrid::hideWidthHint);
    // Typing before Begin is the first thing a new user does: say what opens the lines.
    connect(box, &LineBox::inputRefused, this, &LineGrid::refuseInput);
    connect(box, &LineBox::gotFocus, this, [this](LineBox* b) { m_checker.typingFocused(b->index()); });
}

void LineGrid::showText(const QStringList& lines)
{
    hideWidthHint();
    if (m_columnWidth == 0) {
        // Measured with the first text: it hints a glyph of the line font, and the ASCII face is
        // chosen by drawing glyphs of both, which a grid without text has no use for at start-up.
        m_columnWidth = QFontMetricsF(m_font).horizontalAdvance(QLatin1Char(' '));
        m_ascii = LineFont::asciiFace(m_font);
        const bool marksZero = LineFont::marksZero(m_font, m_ascii);
        for (int i = 0; i < capacity(); ++i) {
            for (LineBox* box : {m_referenceLines[i], m_typingLines[i]}) {
                box->setAsciiFace(m_ascii);
                box->setMarksZero(marksZero);
                box->setColumnWidth(m_columnWidth);
            }
        }
    }
    for (int i = 0; i < capacity(); ++i) {
        m_referenceLines[i]->setText({});
        m_typingLines[i]->setText({});
        m_referenceLines[i]->hide();
        m_typingLines[i]->hide();
    }
    m_inPlay = int(std::min<qsizetype>(lines.size(), capacity()));
    for (int i = 0; i < m_inPlay; ++i) {
        m_referenceLines[i]->setText(lines[i]);
        m_referenceLines[i]->show();
        m_typingLines[i]->show();
    }
}

void LineGrid::clearTyping()
{
    hideWidthHint();
    for (int i = 0; i < m_inPlay; ++i)
        m_typingLines[i]->setText({});
    m_checker.reset();
}

void LineGrid::lockTyping()
{
    hideWidthHint();
    const bool hadFocus =
        std::any_of(m_typingLines.cbegin(), m_typingLines.cend(), [](const LineBox* line) { return line->hasFocus(); });
    for (LineBox* line : std::as_const(m_typingLines))
        line->setLocked(true);
    // Locked while an input method's commit is being applied (the commit finished the last line):
    // the input method is told the composition is over, or it would send the rest later.
    if (LineBox::handlingInputMethod())
        QGuiApplication::inputMethod()->reset();
    // The focus leaves the lines for the window: Begin then moves it to a line anew, which screen
    // readers say.
    if (hadFocus)
        window()->setFocus(Qt::OtherFocusReason);
}

void LineGrid::refuseInput()
{
    if (m_inPlay > 0)
        showWidthHint(0, 0, QStringLiteral("请先选“开始(B)”（Alt+B），再打字。"));
}

void LineGrid::unlockTyping(int i)
{
    m_typingLines[i]->setLocked(false);
}

void LineGrid::focusTyping(int i)
{
    // Moving the focus while an input method's commit is being handled makes ibus commit the same
    // text again into the line that had it: finish the composition first.
    if (LineBox::handlingInputMethod() && !m_typingLines[i]->hasFocus())
        QGuiApplication::inputMethod()->reset();
    m_typingLines[i]->setFocus();
    Q_EMIT inputMoved();
}

void LineGrid::announceFocus(int i)
{
    if (!QAccessible::isActive() || !m_typingLines[i]->hasFocus())
        return;
    QAccessibleEvent event(m_typingLines[i], QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

QStringList LineGrid::referenceTexts() const
{
    return textsInPlay(m_referenceLines);
}

QStringList LineGrid::typedTexts() const
{
    return textsInPlay(m_typingLines);
}

QRect LineGrid::inputArea() const
{
    if (m_inPlay == 0)
        return {};
    const int i = std::min(m_checker.firstUnfinished(0), m_inPlay - 1);
    const LineBox* typing = m_typingLines[i];
    QRect pair = m_referenceLines[i]->geometry().united(typing->geometry());
    // Two columns past the caret: the next character shows whole.
    const int ahead = typing->x() + typing->caretRect().right() + int(std::ceil(2 * m_columnWidth));
    pair.setRight(std::min(pair.right(), ahead));
    return pair;
}

QStringList LineGrid::textsInPlay(const QVector<LineBox*>& lines) const
{
    QStringList texts;
    texts.reserve(m_inPlay);
    for (int i = 0; i < m_inPlay; ++i)
        texts << lines[i]->text();
    return texts;
}

QString LineGrid::referenceText(int i) const
{
    return m_referenceLines[i]->text();
}

QString LineGrid::typedText(int i) const
{
    return m_typingLines[i]->text();
}

void LineGrid::cutTyped(int i, int length)
{
    m_typingLines[i]->truncate(length);
}

void LineGrid::typeAtEnd(int i, const QString& text)
{
    m_typingLines[i]->typeAtEnd(text);
}

bool LineGrid::isInputMethodCommit() const
{
    return LineBox::handlingInputMethod();
}

bool LineGrid::isTypingShown(int i) const
{
    return m_typingLines[i]->isVisibleTo(this);
}

void LineGrid::colourTyped(int i, const CheckedRun& run)
{
    LineBox* line = m_typingLines[i];
    line->setCharacterColour(run.start, run.length, run.right ? LineColours::right : LineColours::wrong);
    if (run.right || line->isComposing())
        return;
    // The last wrong character that is the other width of the one above it says so.
    const QString reference = m_referenceLines[i]->text();
    const QString typed = line->text();
    for (int k = run.start + run.length - 1; k >= run.start; --k) {
        const QString hint = ::widthHint(reference.at(k), typed.at(k));
        if (!hint.isEmpty()) {
            showWidthHint(i, k, hint);
            return;
        }
    }
}

void LineGrid::showWidthHint(int i, int position, const QString& hint)
{
    LineBox* line = m_typingLines[i];
    const QList<qreal> edges = line->cellEdges();
    m_hint->showAt(line->mapTo(this, QPoint(int(edges.value(position)), 0)), line->height(), hint);
}

void LineGrid::hideWidthHint()
{
    m_hint->dismiss();
}
