#include "window/MessageBox.h"

#include "window/WindowLog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMoveEvent>
#include <QScreen>

namespace {

// The time stamp of the last key or button press the application received.
class InputTimes : public QObject {
public:
    static qint64 last() { return s_last; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress) {
            const auto stamp = qint64(static_cast<QInputEvent*>(event)->timestamp());
            s_last = std::max(s_last, stamp);
        }
        return false;
    }

private:
    static inline qint64 s_last = 0;
};

qint64 steadyMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

}  // namespace

QString breakAtCommas(const QString& text, const QFontMetrics& metrics, int width)
{
    QStringList pieces;
    qsizetype from = 0;
    for (qsizetype comma = text.indexOf(u'，'); comma >= 0; comma = text.indexOf(u'，', from)) {
        pieces << text.mid(from, comma + 1 - from);
        from = comma + 1;
    }
    if (from < text.size())
        pieces << text.mid(from);

    QStringList lines;
    for (const QString& piece : std::as_const(pieces)) {
        if (!lines.isEmpty() && metrics.horizontalAdvance(lines.last() + piece) <= width)
            lines.last() += piece;
        else
            lines << piece;
    }
    return lines.join(QLatin1Char('\n'));
}

MessageBox::MessageBox(Icon icon, const QString& title, const QString& text, QWidget* parent)
    : QMessageBox(icon, title, text, QMessageBox::Ok, parent)
    , m_text(text)
    , m_oneLine(!text.contains(QLatin1Char('\n')))
    , m_clock(steadyMs)
{
    setTextFormat(Qt::PlainText);
    qApp->installEventFilter(this);
}

void MessageBox::watchInputTimes()
{
    static InputTimes* watcher = nullptr;
    if (!watcher) {
        watcher = new InputTimes;
        watcher->setParent(qApp);
        qApp->installEventFilter(watcher);
    }
}

MessageBox::~MessageBox()
{
    qApp->removeEventFilter(this);
}

bool MessageBox::event(QEvent* event)
{
    // QMessageBox wraps a text wider than half the screen (500 px at most) anywhere it likes, and
    // does so again at every layout request: a one-line text is laid out here instead.
    if (event->type() == QEvent::LayoutRequest && m_oneLine) {
        const bool result = QDialog::event(event);
        fitText();
        return result;
    }
    return QMessageBox::event(event);
}

void MessageBox::showEvent(QShowEvent* event)
{
    QMessageBox::showEvent(event);
    if (m_shownAt < 0) {
        m_shownAt = m_clock();
        m_inputBeforeShown = InputTimes::last();
    }
    if (m_oneLine)
        fitText();
}

void MessageBox::moveEvent(QMoveEvent* event)
{
    QMessageBox::moveEvent(event);
    // Where it is, as its window system told it: a script that moves the box knows from this that
    // the box has handled everything sent before the move.
    qCDebug(lcWindow, "message box at %d,%d", event->pos().x(), event->pos().y());
}

bool MessageBox::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    if (m_shownAt < 0)
        return false;
    // The press's own time where it has one: a busy machine may handle a key typed on long after
    // it was pressed.
    const auto stamp = qint64(static_cast<QInputEvent*>(event)->timestamp());
    const bool onItsWay = stamp > 0 && m_inputBeforeShown > 0 ? stamp - m_inputBeforeShown < keyGuardMs
                                                              : m_clock() - m_shownAt < keyGuardMs;
    if (!onItsWay)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || (widget != this && !isAncestorOf(widget)))
        return false;
    if (type == QEvent::KeyPress)
        qCDebug(lcWindow, "message box: a key on its way ignored");
    return true;
}

int MessageBox::availableWidth() const
{
    if (m_availableWidth > 0)
        return m_availableWidth;
    const QScreen* shown = screen();
    const int screenWidth = shown ? shown->availableGeometry().width() : 1024;
    // The window manager's frame, once there is one; a typical one before.
    const int frame = frameGeometry().width() > width() ? frameGeometry().width() - width() : 16;
    return screenWidth - frame;
}

void MessageBox::fitText()
{
    auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label)
        return;
    // Every change below asks for another layout, which comes back here: change only what differs.
    if (label->wordWrap())
        label->setWordWrap(false);
    layout()->activate();
    const QFontMetrics metrics = label->fontMetrics();
    const auto widest = [&](const QString& text) {
        int width = 0;
        for (const QString& line : text.split(QLatin1Char('\n')))
            width = std::max(width, metrics.horizontalAdvance(line));
        return width;
    };
    // Everything in the box but the text: icon, spacing, margins.
    const int besides = layout()->totalMinimumSize().width() - widest(label->text());
    const int room = availableWidth() - besides;
    const QString wanted = widest(m_text) <= room ? m_text : breakAtCommas(m_text, metrics, room);
    if (label->text() != wanted) {
        label->setText(wanted);
        layout()->activate();
    }
    setFixedSize(layout()->totalMinimumSize());
}
