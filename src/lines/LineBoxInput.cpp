// What a typing line takes from the keyboard, the clipboard and input methods, and what it answers
// them. What a key does to the text is LineInput's.
#include "lines/LineBox.h"
#include "lines/LineInput.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QScopedValueRollback>

#include <algorithm>

namespace {

int inputMethodDepth = 0;

}  // namespace

bool LineBox::handlingInputMethod()
{
    return inputMethodDepth > 0;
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
        copySelection();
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
