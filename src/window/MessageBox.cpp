/*
 * Builds a modal dialog whose key handling depends on when input happened. The constructor lays
 * out icon, label and buttons and hooks an application-wide event filter. The first show then
 * records the clock and the last press seen by the shared input watcher, and fits the text to the
 * screen. From then on the filter compares each key event with those two values and swallows the
 * early ones. The watcher must be started before the presses it is to know about; otherwise the
 * guard falls back to the time of showing.
 */
#include "window/MessageBox.h"

#include "window/WindowLog.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMoveEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace {

// The time stamp of the last key or button press the application received.
class InputTimes : public QObject {
public:
    static qint64 last() { return s_last; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress) {
            // The cast holds because both event types tested derive from QInputEvent. Taking the
            // maximum keeps the value from going back, and an event without a time (0) leaves it
            // alone.
            const auto stamp = qint64(static_cast<QInputEvent*>(event)->timestamp());
            s_last = std::max(s_last, stamp);
        }
        // Only observes: every event goes on to its receiver.
        return false;
    }

private:
    static inline qint64 s_last = 0;
};

qint64 steadyMs()
{
    // Starts at the first call, so that call can return 0. Only differences between readings mean
    // anything, and "not shown yet" has to be a negative number.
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
        // The comma stays at the end of its piece, so no line begins with one.
        pieces << text.mid(from, comma + 1 - from);
        from = comma + 1;
    }
    if (from < text.size())
        pieces << text.mid(from);

    QStringList lines;
    for (const QString& piece : std::as_const(pieces)) {
        // Greedy filling: with a width of 100 and pieces of 60, 50 and 40, the second would make
        // 110 and starts a new line, and the third joins it at about 90.
        if (!lines.isEmpty() && metrics.horizontalAdvance(lines.last() + piece) <= width)
            lines.last() += piece;
        else
            lines << piece;
    }
    return lines.join(QLatin1Char('\n'));
}

MessageBox::MessageBox(Icon icon, const QString& title, const QString& text, QWidget* parent)
    : QDialog(parent)
    , m_text(text)
    , m_clock(steadyMs)
{
    setWindowTitle(title);
    setModal(true);
    auto* iconLabel = new QLabel(this);
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    iconLabel->setPixmap(
        style()
            ->standardIcon(icon == Icon::Warning ? QStyle::SP_MessageBoxWarning : QStyle::SP_MessageBoxInformation,
                           nullptr, this)
            .pixmap(iconSize, iconSize));
    iconLabel->setAlignment(Qt::AlignTop);
    m_label = new QLabel(text, this);
    m_label->setObjectName(QStringLiteral("messageText"));
    // Keeps markup characters literal, so what is drawn matches the plain string that fitText
    // measures.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* grid = new QGridLayout(this);
    grid->addWidget(iconLabel, 0, 0);
    grid->addWidget(m_label, 0, 1);
    // Row 1 is left free for the details that setDetails may add.
    grid->addWidget(buttons, 2, 0, 1, 2);
    // The box follows its layout's size hint, so it grows and shrinks by itself when the details
    // open or the label is broken into lines.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    m_ok->setFocus();
    // On the application, because keys go to whichever child has the focus and would not pass
    // through a filter on the box alone.
    qApp->installEventFilter(this);
}

void MessageBox::setDetails(QWidget* details, const QString& copyText)
{
    m_details = details;
    m_detailsText = copyText;
    details->setParent(this);
    // An explicit hide keeps the details closed when the box itself is shown.
    details->hide();
    static_cast<QGridLayout*>(layout())->addWidget(details, 1, 0, 1, 2);
    auto* buttons = findChild<QDialogButtonBox*>();
    m_detailsButton = buttons->addButton(QStringLiteral("详细信息…"), QDialogButtonBox::ActionRole);
    m_detailsButton->setObjectName(QStringLiteral("detailsButton"));
    m_detailsButton->setCheckable(true);
    // An auto-default button would become the default on getting the focus; this way Enter still
    // means OK.
    m_detailsButton->setAutoDefault(false);
    connect(m_detailsButton, &QPushButton::toggled, this, &MessageBox::showDetails);
    m_ok->setFocus();
}

void MessageBox::showDetails(bool shown)
{
    m_detailsButton->setText(shown ? QStringLiteral("隐藏详细信息") : QStringLiteral("详细信息…"));
    m_details->setVisible(shown);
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

void MessageBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show counts; hiding and showing the box again does not restart the guard.
    if (m_shownAt < 0) {
        m_shownAt = m_clock();
        m_inputBeforeShown = InputTimes::last();
        fitText();
    }
}

void MessageBox::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+C copies the message, and the details with it, where nothing is selected to copy.
    if (event->matches(QKeySequence::Copy)) {
        // Taken from the stored text, not the label, so the line breaks added by fitText are not
        // copied.
        QString text = m_text;
        if (!m_detailsText.isEmpty())
            text += QStringLiteral("\n\n") + m_detailsText;
        QGuiApplication::clipboard()->setText(text);
        return;
    }
    QDialog::keyPressEvent(event);
}

void MessageBox::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    // Where it is, as its window system told it: a script that moves the box knows from this that
    // the box has handled everything sent before the move.
    qCDebug(lcWindow, "message box at %d,%d", event->pos().x(), event->pos().y());
}

bool MessageBox::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // ShortcutOverride comes ahead of the key press and is held back with it; the release matters
    // because a button clicks on the release of Space.
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    if (m_shownAt < 0)
        return false;
    // The press's own time where it has one: a busy machine may handle a key typed on long after
    // it was pressed.
    const auto stamp = qint64(static_cast<QInputEvent*>(event)->timestamp());
    // If the last press before the box was stamped 10000, a key stamped 10499 is ignored and one
    // stamped 10500 passes, whenever they are handled. The two clocks are never mixed: stamps are
    // compared with stamps, and m_clock readings with each other.
    const bool onItsWay = stamp > 0 && m_inputBeforeShown > 0 ? stamp - m_inputBeforeShown < keyGuardMs
                                                              : m_clock() - m_shownAt < keyGuardMs;
    if (!onItsWay)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // The same key is also offered to the native window object, which is no QWidget and passes
    // here; it is stopped on reaching the widget. isAncestorOf is false for the box itself, hence
    // the separate test.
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
    // Only a one-line text is fitted; others come as they are written.
    if (m_text.contains(QLatin1Char('\n')))
        return;
    const QFontMetrics metrics = m_label->fontMetrics();
    const auto widest = [&](const QString& text) {
        int width = 0;
        for (const QString& line : text.split(QLatin1Char('\n')))
            width = std::max(width, metrics.horizontalAdvance(line));
        return width;
    };
    // Everything in the box beside the text: icon, spacing, margins.
    layout()->activate();
    // With a minimum width of 500 and a text 420 wide, 80 is taken by the rest; 400 available then
    // leaves room for 320, and the text is broken.
    const int besides = std::max(0, layout()->totalMinimumSize().width() - widest(m_label->text()));
    const int room = availableWidth() - besides;
    const QString wanted = widest(m_text) <= room ? m_text : breakAtCommas(m_text, metrics, room);
    if (m_label->text() != wanted)
        m_label->setText(wanted);
}
