#include "window/TypingWindow.h"

#include "text/TextFile.h"
#include "typing/Score.h"
#include "window/HelpText.h"
#include "window/LineFont.h"
#include "window/MenuBar.h"
#include "window/TitleLayer.h"
#include "window/WindowLog.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QInputMethod>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace {

// The sample texts lie beside the program in the build, and in share/clavorin/examples once
// installed.
QString sampleFolder()
{
    const QDir programFolder(QCoreApplication::applicationDirPath());
    const QString installed = programFolder.absoluteFilePath(QStringLiteral("../share/clavorin/examples"));
    return QDir(installed).exists() ? QDir::cleanPath(installed) : programFolder.path();
}

}  // namespace

TypingWindow::TypingWindow(WindowServices& services, QWidget* parent)
    : QMainWindow(parent)
    , m_services(services)
    , m_desktop(services.desktop())
    , m_compositorPlaces(m_desktop != WindowServices::Desktop::X11)
{
    const LineFont::Choice font =
        LineFont::choose(qreal(Layout::twipsPerColumn) / Layout::twipsPerPixel, Layout::toPixels(Layout::lineHeight));
    m_lineFont = font.font;
    setObjectName(QStringLiteral("typingWindow"));
    // A caption bar for the live figures, but no buttons: the menu's Exit is the way out. Where the
    // compositor would frame the window with buttons (Qt's own frame on Wayland has them whatever
    // the window asks), the window has no frame and draws its caption itself.
    if (m_desktop == WindowServices::Desktop::Wayland)
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    else
        setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(applicationTitle());
    // The screen the window is laid out for, known from the start: until the window exists, every
    // font measurement of its widgets would otherwise look for the screen under it anew.
    if (QScreen* primary = QGuiApplication::primaryScreen())
        setScreen(primary);

    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("clientArea"));
    m_client->setAutoFillBackground(true);
    QPalette pal = m_client->palette();
    pal.setColor(QPalette::Window, windowGrey);
    m_client->setPalette(pal);
    setCentralWidget(m_client);

    // In this order, so that the blue face is drawn above the black shadow, the shadow above the
    // white highlight, and the grid of lines, made last, above all three.
    const auto title = std::make_shared<TitleLayer::Shared>();
    const auto titleLayer = [&](const QString& name, const QColor& colour) {
        auto* layer = new TitleLayer(applicationTitle(), colour, title, m_client);
        layer->setObjectName(name);
        return layer;
    };
    m_titleHighlight = titleLayer(QStringLiteral("titleHighlight"), Qt::white);
    m_titleShadow = titleLayer(QStringLiteral("titleShadow"), Qt::black);
    m_titleFace = titleLayer(QStringLiteral("titleFace"), Qt::blue);
    if (!font.aligned) {
        // Said once, where the first text will cover it.
        // In English too: where no installed font has Chinese, the Chinese would be empty boxes.
        m_fontNotice = new QLabel(QStringLiteral("没有找到能让中英文各列对齐的字体，现用“%1”，个别字符可能错位。"
                                                 "安装 AR PL UMing 字体（fonts-arphic-uming）即可对齐。\n"
                                                 "No installed font lines up Latin and Chinese columns; using %1, "
                                                 "some characters may stand out of line. Install AR PL UMing "
                                                 "(fonts-arphic-uming) to line them up.")
                                      .arg(m_lineFont.family()),
                                  m_client);
        m_fontNotice->setObjectName(QStringLiteral("fontNotice"));
        m_fontNotice->setAlignment(Qt::AlignCenter);
    }
    m_grid = new LineGrid(*this, m_lineFont, m_client);

    m_tickTimer.setInterval(100);
    connect(&m_tickTimer, &QTimer::timeout, this, &TypingWindow::tick);

    buildMenu();
    setUpTitle();
    m_dialogFilter = QStringLiteral("*.txt (*.txt)");
    m_dialogFolder = sampleFolder();
    setPhase(RunPhase::NoText);
    // The window manager's frame is not known before the window is first shown; see moveEvent.
    // Where the compositor sizes the window, this is a first guess until it has; see resizeEvent.
    layOut(m_services.screenArea().size(), QMargins());
    if (m_compositorPlaces)
        resize(m_services.screenArea().size());
}

void TypingWindow::showOnDesktop()
{
    if (m_desktop != WindowServices::Desktop::Wayland)
        m_services.restrictFrame(this, m_compositorPlaces);
    if (m_compositorPlaces) {
        showMaximized();
        return;
    }
    show();
    // Without a window manager nothing else gives the window the input focus.
    activateWindow();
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
    if (m_desktop == WindowServices::Desktop::Wayland) {
        m_caption = new QLabel(windowTitle(), m_menuArea);
        m_caption->setObjectName(QStringLiteral("caption"));
        m_caption->setAlignment(Qt::AlignCenter);
        m_caption->setAutoFillBackground(true);
        m_caption->setForegroundRole(QPalette::HighlightedText);
        m_caption->setBackgroundRole(QPalette::Highlight);
        m_caption->setMargin(4);
        connect(this, &QWidget::windowTitleChanged, m_caption, &QLabel::setText);
        layout->addWidget(m_caption);
    }
    m_menuBar = new MenuBar(m_menuArea);
    // In the window, always: the grid is laid out below the bar's known height.
    m_menuBar->setNativeMenuBar(false);
    layout->addWidget(m_menuBar);
    setMenuWidget(m_menuArea);

    auto addCommand = [&](const QString& name, const QString& caption, void (TypingWindow::*slot)()) {
        QAction* item = m_menuBar->addAction(caption);
        item->setObjectName(name);
        connect(item, &QAction::triggered, this, slot);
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

void TypingWindow::setUpTitle()
{
    // Sized from the screen's width, in the lines' Song face; the face's size as the font gives
    // it is the size of the other two.
    QFont font(m_lineFont.family());
    font.setPointSize(std::max(1, Layout::titlePointSize(Layout::fromPixels(m_services.screenArea().width()))));
    // Hinting means nothing at this size, and costs reading the face's hinting programs.
    font.setHintingPreference(QFont::PreferNoHinting);
    m_titleFace->setFont(font);
    font.setPointSize(m_titleFace->font().pointSize());
    m_titleShadow->setFont(font);
    m_titleHighlight->setFont(font);
    // One text in one font: measured once, at this size a cost worth saving.
    m_titleFace->adjustSize();
    m_titleShadow->resize(m_titleFace->size());
    m_titleHighlight->resize(m_titleFace->size());
}

void TypingWindow::layOut(QSize outer, QMargins frame)
{
    using namespace Layout;

    m_frame = frame;
    const QSize window = fromPixels(outer);
    const int menuHeight = m_menuArea->sizeHint().height();
    // What the outer frame holds besides the client area.
    const QMargins nonClient(fromPixels(frame.left()), fromPixels(frame.top() + menuHeight), fromPixels(frame.right()),
                             fromPixels(frame.bottom()));

    // Rounded to whole pixels once, so that both copies sit the same distance from the blue one.
    const int shadow = toPixels(shadowOffset(window.width()));
    const int clientHeight = window.height() - nonClient.top() - nonClient.bottom();
    const QPoint title = toPixels(placeTitle(window.width(), clientHeight, fromPixels(m_titleHighlight->size())));
    m_titleFace->move(title);
    m_titleHighlight->move(title - QPoint(shadow, shadow));
    m_titleShadow->move(title + QPoint(shadow, shadow));

    m_grid->layOut(computeGrid(window, nonClient));
    if (m_fontNotice) {
        // Under the title, as wide as the window allows.
        const int room = m_grid->width() - 16;
        m_fontNotice->setWordWrap(m_fontNotice->sizeHint().width() > room);
        m_fontNotice->setFixedWidth(std::min(m_fontNotice->sizeHint().width(), room));
        m_fontNotice->adjustSize();
        m_fontNotice->move((m_grid->width() - m_fontNotice->width()) / 2,
                           m_titleShadow->geometry().bottom() + m_fontNotice->height());
    }
    if (m_compositorPlaces)
        return;
    // The window is trimmed to whole line pairs and placed on the screen's area by its frame.
    m_client->setFixedSize(m_grid->size());
    setFixedSize(m_grid->width(), menuHeight + m_grid->height());
    move(m_services.screenArea().topLeft());
}

void TypingWindow::adaptToFrame(QMargins frame)
{
    // Only before a text is loaded: the grid never changes under a text.
    if (m_compositorPlaces || frame == m_frame || m_grid->pairsInPlay() != 0)
        return;
    layOut(m_services.screenArea().size(), frame);
}

void TypingWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    // The window manager has framed the window (a caption bar, borders): the grid is laid out again
    // so that the frame still fits the screen.
    if (const QWindow* handle = windowHandle())
        adaptToFrame(handle->frameMargins());
}

void TypingWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // The compositor has given the window its size (maximised: the output less its panels): the
    // grid is laid out for it, as long as no text is loaded.
    if (m_compositorPlaces && m_grid->pairsInPlay() == 0)
        layOut(size(), QMargins());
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

void TypingWindow::setPhase(RunPhase phase)
{
    m_phase = phase;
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
        m_tickTimer.start();
    } else {
        m_tickTimer.stop();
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
    m_runStart = m_services.clockSeconds();
    m_grid->clearTyping();
    setPhase(RunPhase::Running);
}

void TypingWindow::tick()
{
    m_lastTick = m_services.clockSeconds();
    setWindowTitle(currentResult());
}

void TypingWindow::stop()
{
    setPhase(RunPhase::Ready);
    // The time is read now: the last tick may be up to 100 ms old, or from before this run.
    m_lastTick = m_services.clockSeconds();
    if (LineBox::handlingInputMethod())
        QGuiApplication::inputMethod()->reset();
    // The last line may end the run from inside its own change: its colours are the result the
    // typist looks at beside the box.
    m_grid->showColours();
    // The caption keeps the final figures once the box is closed.
    const QString result = currentResult();
    setWindowTitle(result);
    m_services.message(this, result, WindowServices::Information, QStringLiteral("考试结束"));
}

QString TypingWindow::currentResult() const
{
    const Score score = computeScore(m_grid->referenceTexts(), m_grid->typedTexts(), m_runStart, m_lastTick);
    return resultText(score, m_mode.value_or(PracticeText::Mode::Chinese));
}

void TypingWindow::help()
{
    // The box takes the focus, and the input method would commit a composition under way, pinyin
    // and all, into the line: it is dropped instead.
    if (auto* line = qobject_cast<LineBox*>(QApplication::focusWidget()))
        line->discardComposition();
    m_services.message(this, helpText(), WindowServices::Information);
}

void TypingWindow::exit()
{
    m_services.endProgram();
}

bool TypingWindow::isRunning() const
{
    return m_phase == RunPhase::Running;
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
    const QString title =
        mode == PracticeText::Mode::English ? QStringLiteral("打开英文练习文本") : QStringLiteral("打开中文练习文本");
    const QString path = m_services.chooseOpenFile(this, title, m_dialogFilter, m_dialogFolder);
    if (path.isEmpty())
        return;

    // Everything is read and checked before anything on screen changes, so that a file that
    // fails leaves the text loaded before as it was.
    const int width = std::max(1, PracticeText::charactersPerLine(m_grid->columns(), mode));
    const QString label = QStringLiteral("正在读取 %1 ……").arg(path);
    const TextFile::Result loaded =
        TextFile::load(path, mode, qsizetype(m_grid->capacity()) * width,
                       [&](qint64 done, qint64 total) { return m_services.progress(this, label, done, total); });
    m_services.finishProgress();

    switch (loaded.status) {
    case TextFile::Result::Status::Cancelled:
        return;
    case TextFile::Result::Status::Unreadable:
        m_services.message(this, QStringLiteral("无法读取文件“%1”：%2。").arg(path, loaded.reason),
                           WindowServices::Exclamation);
        return;
    case TextFile::Result::Status::NoUsableText:
        m_services.message(this, QStringLiteral("没有可用的文本！"), WindowServices::Exclamation);
        return;
    case TextFile::Result::Status::Loaded:
        break;
    }

    m_mode = mode;
    if (m_fontNotice)
        m_fontNotice->hide();
    setWindowTitle(applicationTitle() + QStringLiteral(" － ") + path);
    m_grid->showText(PracticeText::deal(loaded.text, width, m_grid->capacity()));
    setPhase(RunPhase::Ready);
    // Said, not silently mended: the file itself has a fault the user may want to know of.
    if (loaded.skippedBytes > 0)
        m_services.message(this,
                           QStringLiteral("这个 UTF-8 文件中有 %1 个字节不成字符，已跳过。").arg(loaded.skippedBytes),
                           WindowServices::Information);
}
