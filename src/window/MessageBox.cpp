#include "window/MessageBox.h"

#include "window/InputTimes.h"
#include "window/WindowLog.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMoveEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>

#include <algorithm>
#include <tuple>

namespace {

// The box as a screen reader has it: an alert, which it reads whole when it appears, its text the
// description.
class BoxAccessible : public QAccessibleWidget {
public:
    explicit BoxAccessible(MessageBox* box)
        : QAccessibleWidget(box, QAccessible::AlertMessage)
    {
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Description)
            return static_cast<const MessageBox*>(widget())->text();
        // Its title, also where it stands inside the window.
        if (t == QAccessible::Name)
            return widget()->windowTitle();
        return QAccessibleWidget::text(t);
    }
};

// The veil a box inside the window stands on: over the whole window, a little dark, taking every
// click meant for what lies under it; the box in its middle.
class Veil : public QWidget {
public:
    explicit Veil(QWidget* window)
        : QWidget(window)
    {
        setObjectName(QStringLiteral("messageVeil"));
        setAttribute(Qt::WA_NoMousePropagation);
        setGeometry(window->rect());
        window->installEventFilter(this);
        auto* layout = new QGridLayout(this);
        layout->setAlignment(Qt::AlignCenter);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return false;
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 0, 0, 72));
        // A window's edge for the box on it.
        painter.setPen(palette().color(QPalette::Shadow));
        for (const QWidget* box : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            painter.drawRect(box->geometry().adjusted(-1, -1, 0, 0));
    }
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
};

// The details button: a button that opens and closes a part of the box, expanded or collapsed
// (a checkable push button would be announced as a check box).
class DetailsButtonAccessible : public QAccessibleWidget {
public:
    explicit DetailsButtonAccessible(QPushButton* button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return button()->text().remove(QLatin1Char('&'));
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        const bool shown = box() && box()->detailsShown();
        state.expandable = true;
        state.expanded = shown;
        state.collapsed = !shown;
        return state;
    }
    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }
    void doAction(const QString& action) override
    {
        if (action == pressAction())
            button()->click();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    QPushButton* button() const { return static_cast<QPushButton*>(widget()); }
    const MessageBox* box() const { return qobject_cast<const MessageBox*>(widget()->window()); }
};

QAccessibleInterface* accessibleFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("MessageBox"))
        return new BoxAccessible(static_cast<MessageBox*>(object));
    if (className == QLatin1String("DetailsButton"))
        return new DetailsButtonAccessible(static_cast<QPushButton*>(object));
    return nullptr;
}

bool isEnter(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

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

MessageBox::MessageBox(BoxIcon icon, const QString& title, const QString& text, QWidget* parent)
    : QDialog(parent)
    , m_text(text)
    , m_clock(steadyMs)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(accessibleFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setWindowTitle(title);
    setModal(true);
    auto* iconLabel = new QLabel(this);
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    iconLabel->setPixmap(style()
                             ->standardIcon(icon == BoxIcon::Exclamation ? QStyle::SP_MessageBoxWarning
                                                                         : QStyle::SP_MessageBoxInformation,
                                            nullptr, this)
                             .pixmap(iconSize, iconSize));
    iconLabel->setAlignment(Qt::AlignTop);
    m_label = new QLabel(text, this);
    m_label->setObjectName(QStringLiteral("messageText"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* grid = new QGridLayout(this);
    grid->addWidget(iconLabel, 0, 0);
    grid->addWidget(m_label, 0, 1);
    grid->addWidget(buttons, 2, 0, 1, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    m_ok->setFocus();
    qApp->installEventFilter(this);
}

void MessageBox::setDetails(std::function<QWidget*(QWidget*)> make, std::function<QString()> copyText)
{
    m_makeDetails = std::move(make);
    m_detailsText = std::move(copyText);
    auto* buttons = findChild<QDialogButtonBox*>();
    auto* button = new DetailsButton(QStringLiteral("详细信息…"));
    button->setObjectName(QStringLiteral("detailsButton"));
    button->setAutoDefault(false);
    buttons->addButton(button, QDialogButtonBox::ActionRole);
    m_detailsButton = button;
    connect(m_detailsButton, &QPushButton::clicked, this, [this] { showDetails(!m_detailsShown); });
    m_ok->setFocus();
}

void MessageBox::showDetails(bool shown)
{
    if (shown && !m_detailsArea) {
        // Made when first asked for: a chart may be loaded for it.
        m_detailsArea = new QScrollArea(this);
        m_detailsArea->setObjectName(QStringLiteral("detailsArea"));
        m_detailsArea->setFrameShape(QFrame::NoFrame);
        m_detailsArea->setWidgetResizable(true);
        m_details = m_makeDetails(m_detailsArea);
        m_detailsArea->setWidget(m_details);
        static_cast<QGridLayout*>(layout())->addWidget(m_detailsArea, 1, 0, 1, 2);
    }
    m_detailsShown = shown;
    m_detailsButton->setText(shown ? QStringLiteral("隐藏详细信息") : QStringLiteral("详细信息…"));
    if (m_detailsArea)
        m_detailsArea->setVisible(shown);
    QAccessible::State changed;
    changed.expanded = true;
    changed.collapsed = true;
    QAccessibleStateChangeEvent event(m_detailsButton, changed);
    QAccessible::updateAccessibility(&event);
    fitOnScreen();
}

QRect MessageBox::availableGeometry() const
{
    if (m_available.isValid())
        return m_available;
    if (m_overlay)
        return m_overlay->rect();
    const QScreen* shown = screen();
    return shown ? shown->availableGeometry() : QRect(0, 0, 1024, 768);
}

void MessageBox::fitOnScreen()
{
    const QRect room = availableGeometry();
    // The window manager's frame, once Qt knows it; before (and on a busy machine Qt may not learn
    // it at all), the frame of the window it stands over, which the same window manager drew; a
    // typical one where there is none; none inside a window.
    const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
    const QSize overFrame = over ? over->frameGeometry().size() - over->size() : QSize();
    const QPoint overInset = over ? over->geometry().topLeft() - over->frameGeometry().topLeft() : QPoint();
    // Qt places a window by its frame once it knows the frame's inset, before by its client area;
    // the frame's size is known where it holds the client area (Qt may still report the frame of
    // the size before: a box just grown with its details, Qt 6.8).
    const QRect outer = frameGeometry();
    const bool byFrame = m_overlay || geometry().topLeft() != outer.topLeft();
    const bool sized = byFrame && outer.size() != size() && outer.contains(geometry());
    const QSize frame = m_overlay              ? QSize(0, 0)
                        : sized                ? outer.size() - size()
                        : !overFrame.isEmpty() ? overFrame
                                               : QSize(16, isVisible() ? 0 : 40);
    if (m_detailsArea && m_detailsShown) {
        // The details as large as they ask to be, as far as the screen has room for them.
        const QSize wanted = m_details->sizeHint();
        m_detailsArea->setMinimumSize(0, 0);
        m_detailsArea->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        m_detailsArea->setFixedSize(wanted);
        layout()->activate();
        const QSize whole = layout()->totalSizeHint() + frame;
        const int width = std::max(200, wanted.width() - std::max(0, whole.width() - room.width()));
        const int height = std::max(100, wanted.height() - std::max(0, whole.height() - room.height()));
        m_detailsArea->setFixedSize(width, height);
    }
    layout()->activate();
    adjustSize();
    // Where the window system lets a program place its windows: over the parent, on the screen.
    // Inside the window, the veil's layout keeps it in the middle.
    if (!isVisible() || m_overlay || QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    QRect placed(QPoint(0, 0), size() + frame);
    placed.moveCenter(over ? over->frameGeometry().center() : room.center());
    placed.moveLeft(std::clamp(placed.left(), room.left(), std::max(room.left(), room.right() + 1 - placed.width())));
    placed.moveTop(std::clamp(placed.top(), room.top(), std::max(room.top(), room.bottom() + 1 - placed.height())));
    m_placedByGuess = !byFrame;
    // Where Qt doesn't know the frame, its move places the client area, not the frame: the client
    // goes where the frame's inside will be.
    const QPoint target = placed.topLeft() + (byFrame                ? QPoint()
                                              : !overFrame.isEmpty() ? overInset
                                                                     : QPoint(frame.width() / 2, frame.height()));
    qCDebug(lcWindow, "message box placed at %d,%d (%dx%d with a frame of %dx%d%s), over %d,%d %dx%d", placed.x(),
            placed.y(), width(), height(), frame.width(), frame.height(), sized ? "" : ", a guess",
            over ? over->frameGeometry().x() : -1, over ? over->frameGeometry().y() : -1,
            over ? over->frameGeometry().width() : -1, over ? over->frameGeometry().height() : -1);
    if (target != pos())
        move(target);
}

MessageBox::~MessageBox()
{
    qApp->removeEventFilter(this);
    // Out of the veil before it goes: the box is the caller's.
    if (m_overlay) {
        setParent(nullptr);
        delete m_overlay;
    }
}

void MessageBox::showInsideWindow()
{
    if (m_overlay || !parentWidget())
        return;
    m_overlay = new Veil(parentWidget()->window());
    setParent(m_overlay, Qt::Widget);
    setAutoFillBackground(true);
    // Its title, which a window's frame would show, at its top.
    auto* title = new QLabel(windowTitle(), this);
    title->setObjectName(QStringLiteral("messageTitle"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* grid = static_cast<QGridLayout*>(layout());
    // The rows below it move down one.
    QList<std::tuple<QWidget*, int, int, int, int>> items;
    for (int i = grid->count() - 1; i >= 0; --i) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(i, &row, &column, &rows, &columns);
        if (QWidget* w = grid->itemAt(i)->widget())
            items.append({w, row, column, rows, columns});
        delete grid->takeAt(i);
    }
    grid->addWidget(title, 0, 0, 1, 2);
    for (const auto& [w, row, column, rows, columns] : std::as_const(items))
        grid->addWidget(w, row + 1, column, rows, columns);
    static_cast<QGridLayout*>(m_overlay->layout())->addWidget(this, 0, 0, Qt::AlignCenter);
    m_overlay->show();
    m_overlay->raise();
}

void MessageBox::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // Answered: the window is the user's again.
    if (m_overlay)
        m_overlay->hide();
}

bool MessageBox::focusNextPrevChild(bool next)
{
    if (!m_overlay)
        return QDialog::focusNextPrevChild(next);
    // Inside the window, Tab goes round the box's own buttons and fields, never out of it.
    QList<QWidget*> chain;
    for (QWidget* w : findChildren<QWidget*>()) {
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            chain.append(w);
    }
    if (chain.isEmpty())
        return false;
    // In the order the window's focus chain has them.
    QList<QWidget*> ordered;
    for (QWidget* w = nextInFocusChain(); w != this && ordered.size() < 1000; w = w->nextInFocusChain()) {
        if (chain.contains(w))
            ordered.append(w);
    }
    const qsizetype at = ordered.indexOf(QApplication::focusWidget());
    const qsizetype to = at < 0 ? 0 : (at + (next ? 1 : ordered.size() - 1)) % ordered.size();
    if (!ordered.isEmpty())
        ordered[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void MessageBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shownAt < 0) {
        m_shownAt = m_clock();
        m_inputBeforeShown = InputTimes::last();
        fitText();
        if (m_overlay) {
            // No window to be activated: the keyboard comes to its OK at once.
            m_ok->setFocus(Qt::ActiveWindowFocusReason);
            // A screen reader is told of it as of an alert appearing.
            QAccessibleEvent shown(this, QAccessible::Alert);
            QAccessible::updateAccessibility(&shown);
        }
    }
}

void MessageBox::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+C copies the message, and the details with it, where nothing is selected to copy.
    if (event->matches(QKeySequence::Copy)) {
        QString text = m_text;
        if (m_detailsText)
            text += QStringLiteral("\n\n") + m_detailsText();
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
    // Placed while the window manager had yet to frame it (a busy machine, the details opened at
    // once): placed again by its frame, which its framing moves it to tell.
    if (m_placedByGuess && isVisible() && geometry().topLeft() != frameGeometry().topLeft())
        fitOnScreen();
}

bool MessageBox::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    if (m_shownAt < 0)
        return false;
    // Inside the window, no key reaches what lies under the veil (the menu bar's Alt among them).
    if (m_overlay && isVisible()) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == window() && widget != this && !isAncestorOf(widget))
            return true;
    }
    if (!keyOnItsWay(watched, event)) {
        // Enter closes the box on whichever button it is pressed: where the platform theme has
        // Enter press the button with the focus (GTK's), the details button would take it.
        if (type == QEvent::KeyPress && watched == m_detailsButton && isEnter(static_cast<QKeyEvent*>(event))) {
            accept();
            return true;
        }
        return false;
    }
    if (type == QEvent::KeyPress)
        qCDebug(lcWindow, "message box: a key on its way ignored");
    return true;
}

bool MessageBox::keyOnItsWay(QObject* watched, QEvent* event) const
{
    // The press's own time where it has one: a busy machine may handle a key typed on long after
    // it was pressed.
    const auto stamp = qint64(static_cast<QInputEvent*>(event)->timestamp());
    const bool onItsWay = stamp > 0 && m_inputBeforeShown > 0 ? stamp - m_inputBeforeShown < keyGuardMs
                                                              : m_clock() - m_shownAt < keyGuardMs;
    if (!onItsWay)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    return widget && (widget == this || isAncestorOf(widget));
}

int MessageBox::availableWidth() const
{
    if (m_available.isValid() && m_available.height() >= 100000)
        return m_available.width();
    // The window manager's frame, once there is one; a typical one before.
    const int frame = frameGeometry().width() > width() ? frameGeometry().width() - width() : 16;
    return availableGeometry().width() - frame;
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
