#include "Form1.h"

#include "HelpText.h"
#include "Layout.h"
#include "LineFont.h"
#include "Score.h"
#include "TextFile.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QInputMethod>
#include <QLabel>
#include <QMenuBar>
#include <QWindow>

#include <algorithm>

namespace {

const QColor formBackColor(0xC0, 0xC0, 0xC0);

// The sample texts lie beside the program in the build, and in share/clavorin/examples once
// installed.
QString sampleFolder()
{
    const QDir programFolder(QCoreApplication::applicationDirPath());
    const QString installed = programFolder.absoluteFilePath(QStringLiteral("../share/clavorin/examples"));
    return QDir(installed).exists() ? QDir::cleanPath(installed) : programFolder.path();
}

QSize labelSizeTwips(const QLabel* label)
{
    return Layout::fromPixels(label->size());
}

void setLabelColor(QLabel* label, const QColor& color)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
}

}  // namespace

Form1::Form1(WindowServices& services, QWidget* parent)
    : QMainWindow(parent)
    , m_services(services)
{
    setObjectName(QStringLiteral("Form1"));
    // A caption bar for the live figures, but no buttons: the menu's Exit is the way out.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    m_client->setAutoFillBackground(true);
    QPalette pal = m_client->palette();
    pal.setColor(QPalette::Window, formBackColor);
    m_client->setPalette(pal);
    setCentralWidget(m_client);

    // Created in this order so that Label3 is drawn above Label2, Label2 above Label1, and every
    // line box, created later, above all three.
    Label1 = new QLabel(appTitle(), m_client);
    Label2 = new QLabel(appTitle(), m_client);
    Label3 = new QLabel(appTitle(), m_client);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3->setObjectName(QStringLiteral("Label3"));

    Timer1.setInterval(100);
    Timer1.setObjectName(QStringLiteral("Timer1"));
    connect(&Timer1, &QTimer::timeout, this, &Form1::tick);

    m_lineFont = LineFont::choose();
    buildMenu();
    Load();
}

QLabel* Form1::titleLabel(int n) const
{
    switch (n) {
    case 1:
        return Label1;
    case 2:
        return Label2;
    case 3:
        return Label3;
    default:
        return nullptr;
    }
}

QAction* Form1::command(const QString& name) const
{
    return menuBar()->findChild<QAction*>(name);
}

void Form1::buildMenu()
{
    QMenuBar* bar = menuBar();
    // In the window, always: the grid is laid out below the bar's known height.
    bar->setNativeMenuBar(false);
    int decoration = 0;
    auto addDecoration = [&] {
        QAction* item = bar->addAction(QStringLiteral("◆"));
        item->setObjectName(QStringLiteral("b%1").arg(++decoration));
        item->setEnabled(false);
    };
    auto addCommand = [&](const QString& name, const QString& caption, void (Form1::*slot)()) {
        QAction* item = bar->addAction(caption);
        item->setObjectName(name);
        connect(item, &QAction::triggered, this, slot);
        return item;
    };
    addDecoration();
    mEnglish = addCommand(QStringLiteral("mEnglish"), QStringLiteral("英文(&E)"), &Form1::english);
    addDecoration();
    mChinese = addCommand(QStringLiteral("mChinese"), QStringLiteral("中文(&C)"), &Form1::chinese);
    addDecoration();
    mBegin = addCommand(QStringLiteral("mBegin"), QStringLiteral("开始(&B)"), &Form1::begin);
    addDecoration();
    mStop = addCommand(QStringLiteral("mStop"), QStringLiteral("停止(&S)"), &Form1::stop);
    addDecoration();
    mExit = addCommand(QStringLiteral("mExit"), QStringLiteral("退出(&X)"), &Form1::exitProgram);
    addDecoration();
    mHelp = addCommand(QStringLiteral("mHelp"), QStringLiteral("帮助(&H)"), &Form1::help);
    addDecoration();
}

LineBox* Form1::makeLine(bool typing, int index)
{
    auto* box = new LineBox(index, m_client);
    box->setObjectName(QStringLiteral("%1_%2").arg(typing ? u"rText2" : u"rText1").arg(index));
    // Screen readers say which line is which, counting from 1 as people do.
    box->setAccessibleName(typing ? QStringLiteral("输入行 %1").arg(index + 1)
                                  : QStringLiteral("参考行 %1").arg(index + 1));
    box->setFont(m_lineFont);
    box->setColumnWidth(QFontMetricsF(m_lineFont).horizontalAdvance(QLatin1Char(' ')));
    box->resize(Layout::toPixels(1575), Layout::toPixels(Layout::lineHeight));
    box->hide();
    // Reference lines are never edited by the user; typing lines open one by one during a run.
    box->setLocked(true);
    if (typing) {
        box->setBackColor(Qt::black);
        box->setForeColor(Qt::white);
        // Input goes only at the end of the line, also while a mouse button is held in it.
        box->setMousePlacesCaret(false);
    } else {
        box->setBackColor(formBackColor);
        box->setFocusPolicy(Qt::ClickFocus);
    }
    connectLine(box, typing);
    return box;
}

void Form1::connectLine(LineBox* box, bool typing)
{
    if (!typing) {
        connect(box, &LineBox::gotFocus, this, [this](LineBox* b) { m_checker.referenceGotFocus(b->index()); });
        return;
    }
    connect(box, &LineBox::changed, this, [this](LineBox* b) { m_checker.change(b->index()); });
    connect(box, &LineBox::keyDown, this, [this](LineBox* b, int* key, Qt::KeyboardModifiers) {
        if (m_checker.keyDown(b->index(), *key))
            *key = 0;
    });
    connect(box, &LineBox::mouseUp, this, [this](LineBox* b) { m_checker.mouseUp(b->index()); });
    connect(box, &LineBox::gotFocus, this, [this](LineBox* b) { m_checker.typingGotFocus(b->index()); });
    // Input goes only at the end of the line: a selection (Select All) is dropped at once.
    connect(box, &QTextEdit::selectionChanged, this, [box] {
        if (box->textCursor().hasSelection())
            box->setSelStart(box->length());
    });
}

void Form1::Load()
{
    using namespace Layout;

    setWindowTitle(appTitle());

    const int windowWidth = fromPixels(m_services.screenArea().width());
    QFont titleFont(m_lineFont.family());
    titleFont.setPointSize(std::max(1, titlePointSize(windowWidth)));
    Label3->setFont(titleFont);
    titleFont.setPointSize(Label3->font().pointSize());
    Label2->setFont(titleFont);
    Label1->setFont(titleFont);
    for (QLabel* label : {Label1, Label2, Label3})
        label->adjustSize();
    setLabelColor(Label1, Qt::white);
    setLabelColor(Label2, Qt::black);
    setLabelColor(Label3, Qt::blue);

    mBegin->setEnabled(false);
    mStop->setEnabled(false);

    m_dialogFilter = QStringLiteral("*.txt (*.txt)");
    m_dialogInitialDir = sampleFolder();

    rText1.append(makeLine(false, 0));
    rText2.append(makeLine(true, 0));

    // The window manager's frame is not known before the window is first shown; see moveEvent.
    layOut(QMargins());
}

void Form1::layOut(QMargins frame)
{
    using namespace Layout;

    m_frame = frame;
    const QRect area = m_services.screenArea();
    const QSize window = fromPixels(area.size());
    const int menuBarHeight = menuBar()->sizeHint().height();
    // What the outer frame holds besides the client area.
    const QMargins nonClient(fromPixels(frame.left()), fromPixels(frame.top() + menuBarHeight),
                             fromPixels(frame.right()), fromPixels(frame.bottom()));
    const int initialScaleHeight = window.height() - nonClient.top() - nonClient.bottom();

    // Rounded to whole pixels once, so that both copies sit the same distance from the blue one.
    const int shadow = toPixels(shadowOffset(window.width()));
    const QPoint title = toPixels(placeTitle(window.width(), initialScaleHeight, labelSizeTwips(Label1)));
    Label3->move(title);
    Label1->move(title - QPoint(shadow, shadow));
    Label2->move(title + QPoint(shadow, shadow));

    const Grid grid = computeGrid(window, nonClient);
    MaxLines = grid.maxLines;
    LineWidth = grid.lineWidth;

    while (rText1.size() > MaxLines) {
        delete rText1.takeLast();
        delete rText2.takeLast();
    }
    while (rText1.size() < MaxLines) {
        const int i = int(rText1.size());
        rText1.append(makeLine(false, i));
        rText2.append(makeLine(true, i));
    }
    const int width = toPixels(grid.scaleWidth);
    const int height = toPixels(lineHeight);
    for (int i = 0; i < MaxLines; ++i) {
        rText1[i]->setGeometry(0, toPixels(referenceTop(i)), width, height);
        rText2[i]->setGeometry(toPixels(typingLeft(i)), toPixels(typingTop(i)), width, height);
    }

    m_client->setFixedSize(width, toPixels(grid.scaleHeight));
    setFixedSize(width, menuBarHeight + toPixels(grid.scaleHeight));
    // A window's position is that of its frame.
    move(area.topLeft());
}

void Form1::adaptToFrame(QMargins frame)
{
    // Only before a text is loaded: the grid never changes under a text.
    if (frame == m_frame || LineCount != 0)
        return;
    layOut(frame);
}

void Form1::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    // The window manager has framed the window (a caption bar, borders): the grid is laid out again
    // so that the frame still fits the screen.
    if (const QWindow* handle = windowHandle())
        adaptToFrame(handle->frameMargins());
}

void Form1::english()
{
    DataLoad(PracticeText::Mode::English);
}

void Form1::chinese()
{
    DataLoad(PracticeText::Mode::Chinese);
}

void Form1::begin()
{
    StartTime = m_services.clockSeconds();
    for (int i = 0; i < LineCount; ++i)
        rText2[i]->setText({});
    m_checker.reset();
    rText2[0]->setLocked(false);
    rText2[0]->setFocus();
    mEnglish->setEnabled(false);
    mChinese->setEnabled(false);
    mBegin->setEnabled(false);
    mExit->setEnabled(false);
    mStop->setEnabled(true);
    Timer1.start();
}

void Form1::tick()
{
    NowTime = m_services.clockSeconds();
    setWindowTitle(Calc(referenceTexts(), typedTexts(), TextMode, StartTime, NowTime));
}

void Form1::stop()
{
    Timer1.stop();
    mEnglish->setEnabled(true);
    mChinese->setEnabled(true);
    mBegin->setEnabled(true);
    mExit->setEnabled(true);
    mStop->setEnabled(false);
    for (LineBox* typing : std::as_const(rText2))
        typing->setLocked(true);
    // The time is read now: the last tick may be up to 100 ms old, or from before this run.
    NowTime = m_services.clockSeconds();
    if (LineBox::handlingInputMethod())
        QGuiApplication::inputMethod()->reset();
    // The caption keeps the final figures once the box is closed.
    const QString result = Calc(referenceTexts(), typedTexts(), TextMode, StartTime, NowTime);
    setWindowTitle(result);
    m_services.message(this, result, WindowServices::Information, QStringLiteral("考试结束"));
}

void Form1::help()
{
    // The box takes the focus, and the input method would commit a composition under way, pinyin
    // and all, into the line: it is dropped instead.
    if (auto* line = qobject_cast<LineBox*>(QApplication::focusWidget()))
        line->discardComposition();
    m_services.message(this, helpText(), WindowServices::Information);
}

void Form1::exitProgram()
{
    m_services.endProgram();
}

QStringList Form1::referenceTexts() const
{
    QStringList texts;
    for (int i = 0; i < LineCount; ++i)
        texts << rText1[i]->text();
    return texts;
}

QStringList Form1::typedTexts() const
{
    QStringList texts;
    for (int i = 0; i < LineCount; ++i)
        texts << rText2[i]->text();
    return texts;
}

QString Form1::referenceText(int i) const
{
    return rText1[i]->text();
}

QString Form1::typedText(int i) const
{
    return rText2[i]->text();
}

void Form1::cutTyped(int i, int length)
{
    rText2[i]->truncate(length);
}

bool Form1::isTypingShown(int i) const
{
    return rText2[i]->isVisibleTo(this);
}

void Form1::colourTyped(int i, int position, int count, bool right)
{
    rText2[i]->setCharColor(position, count, right ? QColor(0, 255, 0) : QColor(255, 0, 0));
}

void Form1::beep()
{
    m_services.beep();
}

void Form1::unlockTyping(int i)
{
    rText2[i]->setLocked(false);
}

void Form1::focusTyping(int i)
{
    // Moving the focus while an input method's commit is being handled makes ibus commit the same
    // text again into the line that had it: finish the composition first.
    if (LineBox::handlingInputMethod() && !rText2[i]->hasFocus())
        QGuiApplication::inputMethod()->reset();
    rText2[i]->setFocus();
}

void Form1::moveCaretToEnd(int i)
{
    rText2[i]->setSelStart(rText2[i]->length());
}

bool Form1::isStopEnabled() const
{
    return mStop->isEnabled();
}

void Form1::DataLoad(PracticeText::Mode mode)
{
    const QString title =
        mode == PracticeText::Mode::English ? QStringLiteral("打开英文练习文本") : QStringLiteral("打开中文练习文本");
    const QString path = m_services.chooseOpenFile(this, title, m_dialogFilter, m_dialogInitialDir);
    if (path.isEmpty())
        return;

    // Everything is read and checked before anything on screen changes, so that a file that
    // fails leaves the text loaded before as it was.
    const int width = std::max(1, PracticeText::charactersPerLine(LineWidth, mode));
    const QString label = QStringLiteral("正在读取 %1 ……").arg(path);
    const TextFile::Result loaded =
        TextFile::load(path, mode, qsizetype(MaxLines) * width,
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

    TextMode = static_cast<int>(mode);
    setWindowTitle(appTitle() + QStringLiteral(" － ") + path);

    for (int i = 0; i < MaxLines; ++i) {
        rText1[i]->setText({});
        rText2[i]->setText({});
        rText1[i]->hide();
        rText2[i]->hide();
    }

    const QStringList lines = PracticeText::deal(loaded.text, width, MaxLines);
    for (int i = 0; i < lines.size(); ++i) {
        rText1[i]->setText(lines[i]);
        rText1[i]->show();
        rText2[i]->show();
    }
    LineCount = int(lines.size());

    rText2[0]->setFocus();
    mBegin->setEnabled(true);
    mStop->setEnabled(false);
}
