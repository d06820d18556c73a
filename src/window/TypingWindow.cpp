#include "window/TypingWindow.h"

#include "lines/LineColours.h"
#include "lines/LineFont.h"
#include "lines/LineInput.h"
#include "window/HelpText.h"
#include "window/MenuBar.h"
#include "window/TextLoader.h"
#include "window/WindowCaption.h"
#include "window/WindowLog.h"
#include "window/WindowPlacement.h"
#include "window/WindowTitle.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <memory>

TypingWindow::TypingWindow(WindowServices& services, QWidget* parent)
    : QMainWindow(parent)
    , m_services(services)
{
    const LineFont::Choice font =
        LineFont::choose(qreal(Layout::twipsPerColumn) / Layout::twipsPerPixel, Layout::toPixels(Layout::lineHeight));
    m_lineFont = font.font;
    setObjectName(QStringLiteral("typingWindow"));
    m_placement = new WindowPlacement(this, services);
    setWindowTitle(applicationTitle());

    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("clientArea"));
    m_client->setAutoFillBackground(true);
    QPalette pal = m_client->palette();
    pal.setColor(QPalette::Window, LineColours::windowGrey);
    m_client->setPalette(pal);
    setCentralWidget(m_client);

    // Before the grid, which lies above it.
    m_title = std::make_unique<WindowTitle>(LineFont::latinFamily(m_lineFont.family()), m_client);
    if (!font.aligned) {
        // Said once, where the first text will cover it.
        // In English too: where no installed font has Chinese, the Chinese would be empty boxes.
        m_fontNotice = new QLabel(
            QStringLiteral("没有找到能让中英文各列对齐的字体，现用“%1”，个别字符可能错位。%2\n"
                           "No installed font lines up Latin and Chinese columns; using %1, "
                           "some characters may stand out of line. %3")
                .arg(m_lineFont.family(), LineFont::installAdvice(), LineFont::installAdvice(QLocale::English)),
            m_client);
        m_fontNotice->setObjectName(QStringLiteral("fontNotice"));
        m_fontNotice->setAlignment(Qt::AlignCenter);
    }
    m_grid = new LineGrid(*this, m_lineFont, m_client);

    // The run reads the desktop's clock and the lines' texts.
    const auto clock = [&services] { return services.clockMilliseconds(); };
    const auto texts = [this] { return RunSession::Texts{m_grid->referenceTexts(), m_grid->typedTexts()}; };
    m_session = new RunSession(clock, texts, this);
    connect(m_session, &RunSession::phaseChanged, this, &TypingWindow::phaseChanged);
    connect(m_session, &RunSession::captionDue, this, &TypingWindow::writeCaption);
    m_loader = std::make_unique<TextLoader>(services, this);

    buildMenu();
    phaseChanged(RunPhase::NoText);
    // The window manager's frame is not known before the window is first shown, nor, where the
    // compositor sizes the window, its size: this is a first guess until the placement says.
    layOut();
    connect(m_placement, &WindowPlacement::roomChanged, this, &TypingWindow::roomChanged);
    connect(m_grid, &LineGrid::inputMoved, this, &TypingWindow::keepInputInView);
    connect(m_grid, &LineGrid::inputMoved, m_session, &RunSession::inputChanged);
}

TypingWindow::~TypingWindow() = default;

void TypingWindow::showOnDesktop()
{
    m_placement->show();
}

void TypingWindow::onFirstFrame(std::function<void()> work)
{
    m_afterFirstFrame = std::move(work);
    // The client area fills the window: its first paint is the first frame's.
    m_client->installEventFilter(this);
    QTimer::singleShot(1000, this, &TypingWindow::runAfterFirstFrame);
}

void TypingWindow::runAfterFirstFrame()
{
    m_client->removeEventFilter(this);
    if (auto work = std::exchange(m_afterFirstFrame, nullptr))
        work();
}

bool TypingWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Queued: the frame is flushed once the paint is over.
    if (watched == m_client && event->type() == QEvent::Paint && m_afterFirstFrame)
        QMetaObject::invokeMethod(this, &TypingWindow::runAfterFirstFrame, Qt::QueuedConnection);
    return QMainWindow::eventFilter(watched, event);
}

QAction* TypingWindow::action(const QString& objectName) const
{
    return m_menuBar->findChild<QAction*>(objectName);
}

void TypingWindow::buildMenu()
{
    // The menu bar, under the window's own caption where it draws one.
    m_menuArea = new QWidget(this);
    m_menuArea->setObjectName(QStringLiteral("menuArea"));
    // The captions are Chinese: in the lines' Song face, which has them, rather than in a UI font
    // that sends Qt looking through every font for a fallback. Unhinted: hinting a CJK face reads
    // megabytes of it to learn the script, which only the lines need.
    QFont menuFont = font();
    menuFont.setFamilies({m_lineFont.family()});
    menuFont.setHintingPreference(QFont::PreferNoHinting);
    m_menuArea->setFont(menuFont);
    auto* layout = new QVBoxLayout(m_menuArea);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (m_placement->drawsOwnCaption()) {
        m_caption = new WindowCaption(this, m_menuArea);
        layout->addWidget(m_caption);
    }
    m_menuBar = new MenuBar(m_menuArea);
    m_menuBar->setObjectName(QStringLiteral("menuBar"));
    // In the window, always: the grid is laid out below the bar's known height.
    m_menuBar->setNativeMenuBar(false);
    layout->addWidget(m_menuBar);
    setMenuWidget(m_menuArea);

    auto addCommand = [&](const QString& name, const QString& caption, void (TypingWindow::*slot)()) {
        QAction* item = m_menuBar->addAction(caption);
        item->setObjectName(name);
        connect(item, &QAction::triggered, this, [this, name, slot] {
            // While a box or dialog of the program's is up, a command waits for it, whoever pressed
            // it: a key, the mouse, or an assistive technology's action, which no modality stops.
            if (m_dialogsUp > 0 || QApplication::activeModalWidget()) {
                qCDebug(lcWindow, "%s ignored: a dialog is up", qPrintable(name));
                return;
            }
            (this->*slot)();
        });
        return item;
    };
    m_actionEnglish =
        addCommand(QStringLiteral("actionEnglish"), QStringLiteral("英文(&E)"), &TypingWindow::loadEnglish);
    m_actionChinese =
        addCommand(QStringLiteral("actionChinese"), QStringLiteral("中文(&C)"), &TypingWindow::loadChinese);
    m_actionBegin = addCommand(QStringLiteral("actionBegin"), QStringLiteral("开始(&B)"), &TypingWindow::begin);
    m_actionStop = addCommand(QStringLiteral("actionStop"), QStringLiteral("停止(&S)"), &TypingWindow::stop);
    m_actionExit = addCommand(QStringLiteral("actionExit"), QStringLiteral("退出(&X)"), &TypingWindow::exit);
    m_actionHelp = addCommand(QStringLiteral("actionHelp"), QStringLiteral("帮助(&H)"), &TypingWindow::help);
}

QMargins TypingWindow::nonClient() const
{
    using namespace Layout;
    const QMargins frame = m_placement->frame();
    const int menuHeight = m_menuArea->sizeHint().height();
    return {fromPixels(frame.left()), fromPixels(frame.top() + menuHeight), fromPixels(frame.right()),
            fromPixels(frame.bottom())};
}

Layout::Grid TypingWindow::plannedGrid() const
{
    return Layout::computeGrid(Layout::fromPixels(m_placement->room()), nonClient());
}

void TypingWindow::layOut()
{
    layOut(plannedGrid());
}

void TypingWindow::layOut(const Layout::Grid& grid)
{
    using namespace Layout;

    const QSize outer = m_placement->room();
    const QMargins around = nonClient();
    // The title is Latin: in a face that draws l and 1 apart where one is installed.
    m_title->layOut(outer.width(), fromPixels(outer).height() - around.top() - around.bottom());

    m_grid->layOut(grid);
    m_grid->move(0, 0);
    if (m_fontNotice) {
        // Under the title, as wide as the window allows.
        const int room = m_grid->width() - 16;
        m_fontNotice->setWordWrap(m_fontNotice->sizeHint().width() > room);
        m_fontNotice->setFixedWidth(std::min(m_fontNotice->sizeHint().width(), room));
        m_fontNotice->adjustSize();
        m_fontNotice->move((m_grid->width() - m_fontNotice->width()) / 2, m_title->bottom() + m_fontNotice->height());
    }
    // Trimmed to whole line pairs.
    m_placement->keep(QSize(m_grid->width(), m_menuArea->sizeHint().height() + m_grid->height()));
}

void TypingWindow::roomChanged()
{
    if (m_grid->pairsInPlay() == 0)
        layOut();
    else
        keepInputInView();
}

void TypingWindow::keepInputInView()
{
    // What of the client area is on screen: the window may now be smaller than the grid, or the
    // screen smaller than the window.
    const QRect screen = m_placement->screenArea();
    QRect visible = m_client->rect();
    if (!screen.isEmpty())
        visible &= QRect(m_client->mapFromGlobal(screen.topLeft()), screen.size());
    QPoint at = m_grid->pos();
    if (at.isNull() && visible.contains(m_grid->geometry()))
        return;
    const QRect input = m_grid->inputArea();
    // Across: the line from its start, as far as the caret allows.
    at.setX(std::min(0, visible.right() - input.right()));
    // Down: the whole pair in sight, with no gap below the grid's end that could show more of it.
    int y = std::min(at.y(), visible.bottom() - input.bottom());
    y = std::max(y, visible.top() - input.top());
    y = std::max(y, visible.bottom() + 1 - m_grid->height());
    at.setY(std::min(0, y));
    if (at != m_grid->pos())
        m_grid->move(at);
}

void TypingWindow::closeEvent(QCloseEvent* event)
{
    // Asked to close by the desktop (a frame button, Alt+F4): what Exit does where Exit can be
    // used; during a run, where it can't, nothing.
    if (!m_actionExit->isEnabled()) {
        qCDebug(lcWindow, "close request refused: a run is under way");
        event->ignore();
        return;
    }
    qCDebug(lcWindow, "close request accepted");
    event->accept();
    exit();
}

void TypingWindow::keyPressEvent(QKeyEvent* event)
{
    // Outside a run the window has the focus, not a line: text typed then is told what opens the
    // lines, as a locked line does.
    if (m_session->phase() == RunPhase::Ready && typesText(*event)) {
        m_grid->refuseInput();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void TypingWindow::phaseChanged(RunPhase phase)
{
    const EnabledCommands enabled = enabledCommands(phase);
    m_actionEnglish->setEnabled(enabled.english);
    m_actionChinese->setEnabled(enabled.chinese);
    m_actionBegin->setEnabled(enabled.begin);
    m_actionStop->setEnabled(enabled.stop);
    m_actionExit->setEnabled(enabled.exit);
    m_actionHelp->setEnabled(enabled.help);
    m_menuBar->setAltReachesBar(phase != RunPhase::Running);
    if (phase == RunPhase::Running) {
        // Typing starts in the first line; each further line opens as the one before is complete.
        m_grid->unlockTyping(0);
        m_grid->focusTyping(0);
        m_grid->announceFocus(0);
    } else {
        m_grid->lockTyping();
    }
}

void TypingWindow::loadEnglish()
{
    loadPracticeFile(PracticeText::Mode::English);
}

void TypingWindow::loadChinese()
{
    loadPracticeFile(PracticeText::Mode::Chinese);
}

void TypingWindow::begin()
{
    m_services.prepareBeep();
    m_grid->clearTyping();
    m_session->begin();
}

void TypingWindow::stop()
{
    const RunSession::Outcome outcome = m_session->stop();
    // The caption keeps the final figures once the box is closed: the window's title, as Qt sets it.
    setAccessibleName({});
    setWindowTitle(outcome.result);
    // Where the run's captions were written past Qt, its title may already be this text: written
    // again, it stands.
    m_services.writeCaption(this, outcome.result);
    const DialogUp up(m_dialogsUp);
    m_services.showResult(this, outcome.result, m_grid->checker().record(), outcome.milliseconds);
}

void TypingWindow::writeCaption(const QString& caption)
{
    // Ten times a second while the figures change: as cheaply as the desktop allows. A screen
    // reader reads it as the window's name all the same.
    if (m_services.writeCaption(this, caption)) {
        setAccessibleName(caption);
        return;
    }
    setWindowTitle(caption);
}

void TypingWindow::help()
{
    // The box takes the focus, and the input method would commit a composition under way, pinyin
    // and all, into the line: it is dropped instead.
    if (auto* line = qobject_cast<LineBox*>(QApplication::focusWidget()))
        line->discardComposition();
    const DialogUp up(m_dialogsUp);
    m_services.message(this, helpText(), BoxIcon::Information);
}

void TypingWindow::exit()
{
    m_services.endProgram();
}

bool TypingWindow::isRunning() const
{
    return m_session->isRunning();
}

qint64 TypingWindow::runMilliseconds() const
{
    return m_session->runMilliseconds();
}

void TypingWindow::beep()
{
    m_services.beep();
}

void TypingWindow::finish()
{
    stop();
}

void TypingWindow::loadPracticeFile(PracticeText::Mode mode)
{
    // From the dialog to the last message, one modal spell.
    const DialogUp up(m_dialogsUp);
    // Everything is read and checked before anything on screen changes, so that a file that
    // fails leaves the text loaded before as it was. The text is dealt for the window's room now,
    // which the desktop or the screen may have changed since the last.
    const Layout::Grid grid = plannedGrid();
    const int width = std::max(1, PracticeText::charactersPerLine(grid.columns, mode));
    const std::optional<TextLoader::Loaded> loaded = m_loader->pick(mode, qsizetype(grid.pairs) * width);
    if (!loaded)
        return;

    if (m_fontNotice)
        m_fontNotice->hide();
    setWindowTitle(applicationTitle() + QStringLiteral(" － ") + loaded->shownPath);
    // Emptied first: laying out must not move lines that are about to be dealt anew. Laid out for
    // the grid the text was read and dealt for: the room may have changed while it was read (a
    // window manager sizing the window while the progress box let events through), and a grid of
    // another width would hold lines dealt for this one. A change since is what a change during a
    // run is: the line being typed is kept in sight.
    m_grid->showText({});
    layOut(grid);
    m_grid->showText(PracticeText::deal(loaded->file.text, width, m_grid->capacity()));
    m_placement->holdSize();
    m_session->textLoaded(mode);
    m_loader->tellOfReading(*loaded);
}
