#include "Lines.h"
#include "WindowFixture.h"
#include "lines/LineFont.h"
#include "text/PracticeText.h"
#include "window/CaptionColours.h"
#include "window/MenuBar.h"
#include "window/WindowCaption.h"
#include "window/WindowPlacement.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QLabel>
#include <QMenuBar>
#include <QScopeGuard>

Q_DECLARE_METATYPE(WindowServices::Desktop)

class TestWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startUpLayout_data();
    void startUpLayout();
    void title();
    void menu();
    void helpMessage();
    void exitEndsTheProgram();
    void commandsWaitForAnOpenDialog_data();
    void commandsWaitForAnOpenDialog();
    void englishAndChineseOpenTheDialog();
    void lineFontAlignsColumns();
    void lineColoursIgnoreADarkTheme();
    void gridFitsTheWindowManagersFrame();
    void theFrameOffersNothingButACaption_data();
    void theFrameOffersNothingButACaption();
    void captionColoursAreReadable_data();
    void captionColoursAreReadable();
    void closeRequests_data();
    void closeRequests();
    void whereTheCompositorPlacesTheWindow();
    void aTextIsDealtForTheTileItComesInto();
    void aRunSurvivesTheWindowGettingSmaller_data();
    void aRunSurvivesTheWindowGettingSmaller();
};

// The contrast text needs to be read by most people (WCAG 2's AA level for normal text).
constexpr double readable = 4.5;

namespace {

WindowPlacement* placementOf(TypingWindow& window)
{
    return window.findChild<WindowPlacement*>(QStringLiteral("placement"));
}

// As a desktop resizes a window whatever size it asked for (a compositor's configure, a tiling
// window manager): through the platform window, past the widget's own size limits.
bool forceSize(TypingWindow& window, QSize size)
{
    // A maximised window a compositor snaps or tiles is no longer maximised.
    window.windowHandle()->setWindowState(Qt::WindowNoState);
    window.windowHandle()->resize(size);
    return QTest::qWaitFor([&] { return window.size() == size; });
}

// Whether the typing line that has the focus shows whole inside the window.
bool focusLineInSight(const WindowFixture& f)
{
    const LineBox* line = f.focusLine();
    if (!line)
        return false;
    const QRect inWindow(line->mapTo(f.window.get(), QPoint(0, 0)), line->size());
    const QRect client(partOf<QWidget>(f.window.get(), "clientArea")->mapTo(f.window.get(), QPoint(0, 0)),
                       f.window->size() - QSize(0, f.window->menuWidget()->height()));
    return client.contains(QRect(inWindow.topLeft(), QSize(1, inWindow.height()))) &&
           client.bottom() >= inWindow.bottom();
}

}  // namespace

void TestWindow::startUpLayout_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<int>("columns");

    QTest::newRow("1024x768") << QRect(0, 0, 1024, 768) << 139;
    QTest::newRow("1920x1080 below a panel") << QRect(0, 32, 1920, 1048) << 261;
    QTest::newRow("room for one pair") << QRect(0, 0, 640, 60) << (WindowFixture::platformFrame() == 2 ? 86 : 87);
}

void TestWindow::startUpLayout()
{
    QFETCH(QRect, screen);
    WindowFixture f(screen);
    TypingWindow& window = *f.window;
    const int frame = WindowFixture::platformFrame();
    const int menuBar = window.menuWidget()->sizeHint().height();
    const int pairs = std::max(1, (screen.height() - 2 * frame - menuBar) * 15 / 540);
    const int width = screen.width() - 2 * frame;

    QCOMPARE(window.windowTitle(), QStringLiteral("Clavorin"));
    QCOMPARE(f.grid().capacity(), pairs);
    QTEST(f.grid().columns(), "columns");
    QCOMPARE(f.grid().pairsInPlay(), 0);
    QVERIFY(!window.mode());
    QCOMPARE(window.phase(), RunPhase::NoText);
    QCOMPARE(window.frameGeometry().topLeft(), screen.topLeft());
    QCOMPARE(window.width(), width);
    QCOMPARE(partOf<QWidget>(&window, "clientArea")->size(), QSize(width, pairs * 36));
    QCOMPARE(window.height(), menuBar + pairs * 36);
    QCOMPARE(window.minimumSize(), window.maximumSize());

    QVERIFY(!f.reference(pairs));
    QVERIFY(!f.typing(pairs));
    for (int i = 0; i < pairs; ++i) {
        const LineBox* reference = f.reference(i);
        const LineBox* typing = f.typing(i);
        QCOMPARE(reference->geometry(), QRect(0, 36 * i, width, 18));
        QCOMPARE(typing->geometry(), QRect(i == 0 ? 2 : 0, 36 * i + 18, width, 18));
        QVERIFY(reference->isHidden());
        QVERIFY(typing->isHidden());
        QVERIFY(reference->isLocked());
        QVERIFY(typing->isLocked());
        QCOMPARE(reference->backgroundColour(), QColor(0xC0, 0xC0, 0xC0));
        QCOMPARE(typing->backgroundColour(), QColor(Qt::black));
        QCOMPARE(reference->index(), i);
        QCOMPARE(typing->index(), i);
        QCOMPARE(reference->objectName(), QStringLiteral("referenceLine%1").arg(i));
        QCOMPARE(typing->objectName(), QStringLiteral("typingLine%1").arg(i));
        QCOMPARE(QAccessible::queryAccessibleInterface(const_cast<LineBox*>(reference))->text(QAccessible::Name),
                 QStringLiteral("参考行 %1").arg(i + 1));
        QCOMPARE(QAccessible::queryAccessibleInterface(const_cast<LineBox*>(typing))->text(QAccessible::Name),
                 QStringLiteral("输入行 %1").arg(i + 1));
    }
    // The last line pair ends exactly at the bottom of the client area.
    QCOMPARE(f.typing(pairs - 1)->geometry().bottom() + 1, partOf<QWidget>(&window, "clientArea")->height());
}

void TestWindow::title()
{
    WindowFixture f(QSize(1024, 768));
    const TypingWindow& window = *f.window;
    QLabel* highlight = partOf<QLabel>(&window, "titleHighlight");
    QLabel* shadow = partOf<QLabel>(&window, "titleShadow");
    QLabel* face = partOf<QLabel>(&window, "titleFace");
    for (QLabel* label : {highlight, shadow, face}) {
        QCOMPARE(label->text(), QStringLiteral("Clavorin"));
        QCOMPARE(label->font().pointSize(), 76);
        QCOMPARE(label->size(), label->sizeHint());
        QVERIFY(!label->autoFillBackground());
    }
    // Shadow of 38 twips, drawn at the nearest whole pixel.
    QCOMPARE(highlight->pos(), face->pos() - QPoint(3, 3));
    QCOMPARE(shadow->pos(), face->pos() + QPoint(3, 3));
    // Centred on the window; the lower edge on the middle of the client area.
    const int clientHeight = 768 - 2 * WindowFixture::platformFrame() - window.menuWidget()->sizeHint().height();
    QVERIFY(qAbs(face->x() - (1024 - highlight->width()) / 2) <= 1);
    QVERIFY(qAbs(face->y() - (clientHeight / 2 - highlight->height())) <= 1);
    QCOMPARE(highlight->palette().color(QPalette::WindowText), QColor(Qt::white));
    QCOMPARE(shadow->palette().color(QPalette::WindowText), QColor(Qt::black));
    QCOMPARE(face->palette().color(QPalette::WindowText), QColor(Qt::blue));
    // Drawn beneath one another, and all beneath the grid of lines.
    const QObjectList children = partOf<QWidget>(&window, "clientArea")->children();
    QVERIFY(children.indexOf(highlight) < children.indexOf(shadow));
    QVERIFY(children.indexOf(shadow) < children.indexOf(face));
    QVERIFY(children.indexOf(face) < children.indexOf(window.grid()));

    // The layers share what they draw: each still draws exactly what a plain label of its text,
    // font and colour draws, also once the font has changed under them.
    for (const int points : {76, 100}) {
        for (QLabel* layer : {highlight, shadow, face}) {
            QFont font = layer->font();
            font.setPointSize(points);
            layer->setFont(font);
            layer->adjustSize();
        }
        for (QLabel* layer : {highlight, shadow, face}) {
            QLabel plain(layer->text());
            plain.setFont(layer->font());
            QPalette colours = layer->palette();
            // All of it, also what the layer takes from the window.
            colours.setColor(QPalette::Window, colours.color(QPalette::Window));
            colours.setColor(QPalette::WindowText, colours.color(QPalette::WindowText));
            plain.setPalette(colours);
            plain.resize(layer->size());
            QCOMPARE(layer->grab().toImage().convertToFormat(QImage::Format_RGB32),
                     plain.grab().toImage().convertToFormat(QImage::Format_RGB32));
        }
    }
}

void TestWindow::menu()
{
    WindowFixture f(QSize(1024, 768));
    MenuBar* bar = partOf<MenuBar>(f.window.get(), "menuBar");
    const QList<QAction*> items = bar->actions();
    const QStringList names = {"actionEnglish", "actionChinese", "actionBegin",
                               "actionStop",    "actionExit",    "actionHelp"};
    const QStringList captions = {"英文(&E)", "中文(&C)", "开始(&B)", "停止(&S)", "退出(&X)", "帮助(&H)"};
    const QList<bool> enabled = {true, true, false, false, true, true};
    // The commands are the bar's only items, as the keyboard and a screen reader meet them.
    QCOMPARE(items.size(), 6);
    QAccessibleInterface* accessibleBar = QAccessible::queryAccessibleInterface(bar);
    QCOMPARE(accessibleBar->childCount(), 6);
    for (int i = 0; i < items.size(); ++i) {
        QCOMPARE(items[i]->objectName(), names[i]);
        QCOMPARE(items[i]->text(), captions[i]);
        QCOMPARE(items[i]->isEnabled(), enabled[i]);
        QVERIFY(!items[i]->menu());
        QCOMPARE(f.window->action(names[i]), items[i]);
        QCOMPARE(accessibleBar->child(i)->role(), QAccessible::MenuItem);
        QCOMPARE(accessibleBar->child(i)->text(QAccessible::Name), QString(captions[i]).remove(u'&'));
    }
    QVERIFY(!bar->isNativeMenuBar());

    // The seven diamonds are drawn before, between and after the commands.
    const QList<QRect> diamonds = bar->decorationRects();
    QCOMPARE(diamonds.size(), 7);
    const QImage image = bar->grab().toImage();
    for (int k = 0; k < diamonds.size(); ++k) {
        if (k < items.size())
            QVERIFY(diamonds[k].right() < bar->actionGeometry(items[k]).left());
        if (k > 0)
            QVERIFY(diamonds[k].left() > bar->actionGeometry(items[k - 1]).right());
        int drawn = 0;
        const QColor background = image.pixelColor(diamonds[k].left(), 0);
        for (int y = diamonds[k].top(); y <= diamonds[k].bottom(); ++y) {
            for (int x = diamonds[k].left(); x <= diamonds[k].right(); ++x)
                drawn += image.pixelColor(x, y) != background;
        }
        QVERIFY2(drawn > 10, qPrintable(QStringLiteral("diamond %1").arg(k + 1)));
    }
}

void TestWindow::helpMessage()
{
    WindowFixture f;
    QVERIFY(f.trigger("actionHelp"));
    QCOMPARE(f.services.messages.size(), 1);
    const auto& message = f.services.messages.first();
    QCOMPARE(message.text, QStringLiteral("\r点击【英文】菜单项选择英文文本；\r\n"
                                          "点击【中文】菜单项选择中文文本；\r\n"
                                          "点击【开始】菜单项开始进行考试；\r\n"
                                          "点击【停止】菜单项可以结束考试；\r\n"
                                          "在行内可用退格键删除错误的输入；  "));
    QCOMPARE(message.icon, BoxIcon::Information);
    QCOMPARE(message.title, QStringLiteral("Clavorin"));
}

void TestWindow::exitEndsTheProgram()
{
    WindowFixture f;
    QVERIFY(f.trigger("actionExit"));
    QCOMPARE(f.services.endRequests, 1);
}

void TestWindow::commandsWaitForAnOpenDialog_data()
{
    QTest::addColumn<QString>("opener");   // the command that puts a dialog up
    QTest::addColumn<QString>("pressed");  // the command pressed while it is up
    QTest::newRow("Begin under the file dialog") << "actionChinese"
                                                 << "actionBegin";
    QTest::newRow("English under the file dialog") << "actionChinese"
                                                   << "actionEnglish";
    QTest::newRow("Begin under the help box") << "actionHelp"
                                              << "actionBegin";
    QTest::newRow("Exit under the help box") << "actionHelp"
                                             << "actionExit";
    QTest::newRow("Begin under the result box") << "actionStop"
                                                << "actionBegin";
}

void TestWindow::commandsWaitForAnOpenDialog()
{
    QFETCH(QString, opener);
    QFETCH(QString, pressed);
    WindowFixture f;
    QVERIFY(f.load("actionChinese", QStringLiteral("中文中文")));
    if (opener == "actionStop")
        QVERIFY(f.trigger("actionBegin"));
    // As an assistive technology presses an item: the action itself, past the modality that keeps
    // keys and clicks from the window.
    int presses = 0;
    const auto press = [&] {
        if (presses++ == 0)
            f.window->action(pressed)->trigger();
    };
    f.services.whileDialogShown = press;
    f.services.whileMessageShown = press;
    f.services.nextFiles = {writeFile(f.dir.path(), QStringLiteral("other.txt"), QStringLiteral("其他").toUtf8())};
    const int dialogs = f.services.dialogsShown;
    const int messages = f.services.messages.size();
    const int begun = f.services.beepsPrepared;
    QVERIFY(f.trigger(qPrintable(opener)));
    QCOMPARE(presses, 1);
    // No run began underneath (a load from the dialog would have ended it without a result).
    QCOMPARE(f.services.beepsPrepared, begun);
    QCOMPARE(f.window->phase(), RunPhase::Ready);
    QCOMPARE(f.services.dialogsShown, dialogs + (opener == "actionChinese"));
    QCOMPARE(f.services.messages.size(), messages + (opener != "actionChinese"));
    QCOMPARE(f.services.endRequests, 0);
    // The dialog closed, the command acts again.
    f.services.whileDialogShown = {};
    f.services.whileMessageShown = {};
    if (pressed == "actionBegin") {
        QVERIFY(f.trigger("actionBegin"));
        QCOMPARE(f.window->phase(), RunPhase::Running);
    }
}

void TestWindow::englishAndChineseOpenTheDialog()
{
    WindowFixture f;
    QVERIFY(f.trigger("actionEnglish"));
    QCOMPARE(f.services.lastDialogTitle, QStringLiteral("打开英文练习文本"));
    QVERIFY(f.trigger("actionChinese"));
    QCOMPARE(f.services.lastDialogTitle, QStringLiteral("打开中文练习文本"));
    QCOMPARE(f.services.dialogsShown, 2);
    QCOMPARE(f.services.lastFilter, QStringLiteral("*.txt (*.txt)"));
    QCOMPARE(f.services.lastInitialDir, QCoreApplication::applicationDirPath());
    // A cancelled dialog sets no mode.
    QVERIFY(!f.window->mode());
}

void TestWindow::lineFontAlignsColumns()
{
    WindowFixture f(QSize(1024, 768));
    const QFont font = f.reference(1)->font();
    QVERIFY2(LineFont::measure(font, 110.0 / 15, 18).aligned(), qPrintable(font.family()));
    QVERIFY(!partOf<QLabel>(f.window.get(), "fontNotice"));
    const QFontMetricsF metrics(font);
    QCOMPARE(2 * metrics.horizontalAdvance(QLatin1Char('a')), metrics.horizontalAdvance(QChar(u'中')));
    QVERIFY(metrics.height() <= 18);
    QCOMPARE(f.typing(1)->font(), font);

    // A line as many single-byte characters long as the grid has columns fits the box.
    QVERIFY(metrics.horizontalAdvance(QString(f.grid().columns(), QLatin1Char('m'))) <= f.reference(1)->width());

    // Mixed text: every column of the reference line sits over the same column of the typing line;
    // a tab takes one column, wherever it stands.
    const QString mixed = QStringLiteral("Ab中文，x“y”…—1　2\t3。\t\t€\t中");
    LineBox* reference = f.reference(1);
    LineBox* typing = f.typing(1);
    f.grid().showText({QString(), mixed});
    typing->setText(mixed);
    QVERIFY2(cellMismatch(reference, typing).isEmpty(), qPrintable(cellMismatch(reference, typing)));
    int columns = 0;
    for (int k = 0; k <= mixed.size(); ++k) {
        QCOMPARE(cellX(reference, k), qRound(columns * metrics.horizontalAdvance(QLatin1Char('a'))));
        if (k < mixed.size())
            columns += PracticeText::characterWidth(mixed[k]);
    }
}

// A dark desktop palette (what the GTK platform theme gives under Adwaita-dark) reaches the rest of
// the window, but not the lines: grey with black text above, black with white text and caret below.
void TestWindow::lineColoursIgnoreADarkTheme()
{
    const QPalette before = QApplication::palette();
    QPalette dark(QColor(0x30, 0x30, 0x30), QColor(0x24, 0x24, 0x24));
    dark.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
    dark.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
    dark.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
    QApplication::setPalette(dark);
    const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
    {
        WindowFixture f;
        QVERIFY(f.load("actionEnglish", QStringLiteral("abcdefghijklmnopqr")));
        QVERIFY(f.trigger("actionBegin"));
        Input::type(QStringLiteral("ab"));
        QCOMPARE(f.reference(1)->textColour(), QColor(Qt::black));
        QCOMPARE(f.reference(1)->backgroundColour(), QColor(0xC0, 0xC0, 0xC0));
        QCOMPARE(f.typing(0)->textColour(), QColor(Qt::white));
        QCOMPARE(f.typing(0)->backgroundColour(), QColor(Qt::black));
        // As drawn: the reference text is dark on grey, nothing light.
        const QImage line = f.reference(0)->grab().toImage();
        int dark = 0;
        int light = 0;
        for (int y = 0; y < line.height(); ++y) {
            for (int x = 0; x < line.width(); ++x) {
                const int grey = qGray(line.pixel(x, y));
                dark += grey < 0x60;
                light += grey > 0xD0;
            }
        }
        QVERIFY2(dark > 20 && light == 0, qPrintable(QStringLiteral("%1 dark, %2 light pixels").arg(dark).arg(light)));
    }
}

void TestWindow::gridFitsTheWindowManagersFrame()
{
    // Not shown: the frame comes from the test, not from the platform.
    WindowFixture f(QSize(1024, 768), WindowFixture::NotShown);
    TypingWindow& window = *f.window;
    const int menuBar = window.menuWidget()->sizeHint().height();
    placementOf(window)->setFrame(QMargins(4, 30, 4, 4));
    const int pairs = (768 - 34 - menuBar) / 36;
    QCOMPARE(f.grid().capacity(), pairs);
    QCOMPARE(f.grid().columns(), 1016 * 15 / 110);
    QCOMPARE(window.size(), QSize(1016, menuBar + pairs * 36));
    QVERIFY(window.height() + 34 <= 768);
    QVERIFY(!f.reference(pairs));
    QVERIFY(!f.typing(pairs));
    QCOMPARE(f.typing(pairs - 1)->geometry(), QRect(0, 36 * (pairs - 1) + 18, 1016, 18));

    // Once a text is in the grid, the grid stays as it is; the next text is laid out afresh.
    QVERIFY(f.load("actionEnglish", QStringLiteral("some text")));
    QCOMPARE(f.grid().pairsInPlay(), 1);
    placementOf(window)->setFrame(QMargins(10, 60, 10, 10));
    QCOMPARE(f.grid().capacity(), pairs);
    QCOMPARE(f.grid().columns(), 1016 * 15 / 110);
    QVERIFY(f.load("actionEnglish", QStringLiteral("some text")));
    QCOMPARE(f.grid().capacity(), (768 - 70 - menuBar) / 36);
    QCOMPARE(f.grid().columns(), 1004 * 15 / 110);
    QCOMPARE(window.size(), QSize(1004, menuBar + f.grid().capacity() * 36));
}

void TestWindow::theFrameOffersNothingButACaption_data()
{
    QTest::addColumn<WindowServices::Desktop>("desktop");
    QTest::addColumn<int>("framesRestricted");
    QTest::addColumn<bool>("maximiseAllowed");
    QTest::addColumn<bool>("decorates");  // a Wayland compositor's title bars
    QTest::addColumn<bool>("ownCaption");

    // Movable until it stands where it asked to be: then asked again, not movable.
    QTest::newRow("X11") << WindowServices::Desktop::X11 << 2 << false << false << false;
    // As on X11: a caption bar, no buttons, the program's place.
    QTest::newRow("Windows") << WindowServices::Desktop::Windows << 2 << false << false << false;
    // The compositor maximises the window, which must let it.
    QTest::newRow("XWayland") << WindowServices::Desktop::XWayland << 1 << true << false << false;
    QTest::newRow("Wayland") << WindowServices::Desktop::Wayland << 0 << false << false << true;
    // The caption in the compositor's title bar (sway, KWin), not twice.
    QTest::newRow("Wayland, title bars by the compositor")
        << WindowServices::Desktop::Wayland << 0 << false << true << false;
}

void TestWindow::theFrameOffersNothingButACaption()
{
    QFETCH(WindowServices::Desktop, desktop);
    QFETCH(bool, decorates);
    FakeServices services;
    services.kind = desktop;
    services.decorates = decorates;
    TypingWindow window(services);
    window.showOnDesktop();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Asked of the window manager before the window is shown.
    QFETCH(int, framesRestricted);
    QTRY_COMPARE(services.framesRestricted, framesRestricted);
    QTEST(services.maximiseAllowed, "maximiseAllowed");
    QVERIFY(!services.moveAllowed);
    QTEST(partOf<QLabel>(&window, "caption") != nullptr, "ownCaption");
    const Qt::WindowFlags flags = window.windowFlags();
    QCOMPARE(bool(flags & Qt::FramelessWindowHint), partOf<QLabel>(&window, "caption") != nullptr);
    QVERIFY(!(flags & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint | Qt::WindowSystemMenuHint)));
    if (auto* caption = partOf<WindowCaption>(&window, "caption")) {
        // Readable: in the desktop's font, bold, and dark on light or light on dark enough.
        QCOMPARE(caption->font().families().value(0), QApplication::font().families().value(0));
        QVERIFY(caption->font().bold());
        const QImage drawn = caption->grab().toImage();
        const QColor background = drawn.pixelColor(1, 1);
        QCOMPARE(background.rgb(), caption->colours().background.rgb());
        const double contrast = contrastRatio(background, caption->colours().text);
        QVERIFY2(contrast >= readable, qPrintable(QString::number(contrast)));
    }
    // The window asks to keep one size: the one it laid itself out for; where the compositor places
    // it, the one the compositor gave, once a text is in it (see whereTheCompositorPlacesTheWindow).
    if (desktop == WindowServices::Desktop::X11 || desktop == WindowServices::Desktop::Windows) {
        QTRY_VERIFY(window.minimumSize() == window.maximumSize());
        QCOMPARE(window.maximumSize(), window.size());
        if (!WindowFixture::platformMovesWindows())
            QSKIP("this platform moves no window for a test (Qt's minimal platform, as under Wine)");
        // Moved by the window manager all the same (KWin's Meta+drag): back where it stood once
        // the moves stop.
        window.windowHandle()->setFramePosition(QPoint(300, 200));
        QTRY_VERIFY(window.pos() != services.screen.topLeft());
        QTRY_COMPARE(window.pos(), services.screen.topLeft());
    }
}

void TestWindow::captionColoursAreReadable_data()
{
    QTest::addColumn<QColor>("highlight");
    QTest::addColumn<QColor>("highlightedText");
    // The selection colours of the palettes desktops give Qt programs.
    QTest::newRow("Qt's own (Fusion)") << QColor(0x30, 0x8c, 0xc6) << QColor(Qt::white);
    QTest::newRow("Adwaita") << QColor(0x35, 0x84, 0xe4) << QColor(Qt::white);
    QTest::newRow("Adwaita-dark") << QColor(0x15, 0x53, 0x9e) << QColor(Qt::white);
    QTest::newRow("Breeze") << QColor(0x3d, 0xae, 0xe9) << QColor(0xff, 0xff, 0xff);
    QTest::newRow("Breeze Dark") << QColor(0x3d, 0xae, 0xe9) << QColor(0xfc, 0xfc, 0xfc);
    QTest::newRow("HighContrast") << QColor(0x1c, 0x71, 0xd8) << QColor(Qt::white);
    QTest::newRow("HighContrastInverse") << QColor(0xff, 0xff, 0x00) << QColor(Qt::black);
    QTest::newRow("dark text on a dark selection") << QColor(0x20, 0x40, 0x60) << QColor(0x10, 0x10, 0x10);
    QTest::newRow("grey on grey") << QColor(0x80, 0x80, 0x80) << QColor(0x77, 0x77, 0x77);
}

void TestWindow::captionColoursAreReadable()
{
    QFETCH(QColor, highlight);
    QFETCH(QColor, highlightedText);
    QPalette palette;
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, highlightedText);
    const CaptionColours colours = captionColours(palette);
    const double contrast = contrastRatio(colours.background, colours.text);
    QVERIFY2(
        contrast >= readable,
        qPrintable(QStringLiteral("%1 on %2: %3").arg(colours.text.name(), colours.background.name()).arg(contrast)));
    // The theme's colour where it was readable already, and its hue where it was not.
    if (contrastRatio(highlight, highlightedText) >= readable) {
        QCOMPARE(colours.background, highlight);
        QCOMPARE(colours.text, highlightedText);
    } else if (highlight.hslSaturation() > 0) {
        QVERIFY(std::abs(colours.background.hslHue() - highlight.hslHue()) <= 2);
    }
    // The theme's text colour stays, but for a grey that no background makes readable.
    if (QTest::currentDataTag() != QByteArray("grey on grey"))
        QCOMPARE(colours.text, highlightedText);
}

void TestWindow::closeRequests_data()
{
    QTest::addColumn<QString>("phase");
    QTest::addColumn<bool>("closes");

    QTest::newRow("no text") << "no text" << true;
    QTest::newRow("text loaded") << "ready" << true;
    QTest::newRow("during a run") << "running" << false;
    QTest::newRow("after a run") << "after" << true;
}

void TestWindow::closeRequests()
{
    QFETCH(QString, phase);
    QFETCH(bool, closes);
    WindowFixture f;
    if (phase != u"no text")
        QVERIFY(f.load("actionEnglish", QStringLiteral("abcdefghijklmnopqr")));
    if (phase == u"running" || phase == u"after")
        QVERIFY(f.trigger("actionBegin"));
    Input::type(QStringLiteral("ab"));
    if (phase == u"after")
        QVERIFY(f.trigger("actionStop"));

    // As a frame's close button or Alt+F4 asks it.
    QCOMPARE(f.window->close(), closes);
    QCOMPARE(f.services.endRequests, closes ? 1 : 0);
    QCOMPARE(f.window->isVisible(), !closes);
    if (!closes) {
        // The run goes on as if nothing had happened.
        QCOMPARE(f.window->phase(), RunPhase::Running);
        Input::type(QStringLiteral("c"));
        QCOMPARE(f.typed().first(), QStringLiteral("abc"));
    }
}

void TestWindow::whereTheCompositorPlacesTheWindow()
{
    if (!WindowFixture::platformMovesWindows())
        QSKIP("this platform sizes no window for a test (Qt's minimal platform, as under Wine)");
    // As on Wayland: no frame of the compositor's, a caption of the window's own, and the grid laid
    // out for whatever size the window is given.
    FakeServices services;
    services.kind = WindowServices::Desktop::Wayland;
    services.screen = QRect(0, 0, 1280, 800);
    TypingWindow window(services);
    QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(partOf<QLabel>(&window, "caption"));
    window.showOnDesktop();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(services.framesRestricted, 0);

    const auto check = [&](QSize given) {
        QVERIFY(forceSize(window, given));
        const int nonClient = window.menuWidget()->height();
        QCOMPARE(window.menuWidget()->geometry().top(), 0);
        QVERIFY(partOf<QLabel>(&window, "caption")->height() >=
                partOf<QLabel>(&window, "caption")->fontMetrics().height());
        const int pairs = (given.height() - nonClient) / 36;
        QCOMPARE(window.grid()->capacity(), pairs);
        QCOMPARE(window.grid()->columns(), given.width() * 15 / 110);
        // Every pair on screen: the last typing line ends inside the window.
        const LineBox* last = window.grid()->typingLine(pairs - 1);
        QVERIFY(last->mapTo(&window, QPoint(0, last->height())).y() <= given.height());
    };
    // Maximised below a 32 px panel, then on a smaller output: the window takes what it is given.
    check(QSize(1280, 768));
    QVERIFY(window.minimumSize() != window.maximumSize());
    check(QSize(1024, 600));
    QCOMPARE(partOf<QLabel>(&window, "caption")->text(), QStringLiteral("Clavorin"));
    window.setWindowTitle(QStringLiteral("英文打字考试：正确数=0"));
    QCOMPARE(partOf<QLabel>(&window, "caption")->text(), QStringLiteral("英文打字考试：正确数=0"));
    // A text in it, in a window the compositor did not maximise (a tiling one sizes its tiles as it
    // likes): the window goes on taking what it is given.
    QTemporaryDir folder;
    const QString file = writeFile(folder.path(), QStringLiteral("text.txt"), "some text");
    services.nextFiles = {file};
    window.loadEnglish();
    QCOMPARE(window.grid()->pairsInPlay(), 1);
    QVERIFY(window.minimumSize() != window.maximumSize());
    // Maximised, a text in it: the window asks to keep the size it has.
    window.windowHandle()->setWindowState(Qt::WindowMaximized);
    QTRY_VERIFY(window.isMaximized());
    services.nextFiles = {file};
    window.loadEnglish();
    QCOMPARE(window.grid()->pairsInPlay(), 1);
    QCOMPARE(window.minimumSize(), window.size());
    QCOMPARE(window.maximumSize(), window.size());
}

void TestWindow::aTextIsDealtForTheTileItComesInto()
{
    // Before any text, tiled to half the screen, floated and tiled to the same half again (i3): the
    // first text is dealt for the half, not for the screen the window once asked for.
    if (!WindowFixture::platformMovesWindows())
        QSKIP("this platform sizes no window for a test (Qt's minimal platform, as under Wine)");
    WindowFixture f(QRect(0, 0, 1366, 768));
    TypingWindow& window = *f.window;
    // Sized as the window manager sizes it; laid out for each size at once, there being no text.
    const auto sizeTo = [&](QSize size) {
        window.windowHandle()->resize(size);
        return QTest::qWaitFor([&] { return f.grid().columns() == size.width() * 15 / 110; });
    };
    const QSize half(679, 740);
    QVERIFY(sizeTo(half));
    QVERIFY(sizeTo(QSize(1300, 700)));
    QVERIFY(sizeTo(half));
    QVERIFY(f.load("actionEnglish", QStringLiteral("abcdefghij").repeated(300)));
    QCOMPARE(f.grid().columns(), half.width() * 15 / 110);
    QCOMPARE(f.reference(0)->text().size(), f.grid().columns());
}

void TestWindow::aRunSurvivesTheWindowGettingSmaller_data()
{
    QTest::addColumn<WindowServices::Desktop>("desktop");
    QTest::addColumn<QSize>("smaller");

    QTest::newRow("X11, tiled to half") << WindowServices::Desktop::X11 << QSize(500, 700);
    QTest::newRow("X11, a quarter") << WindowServices::Desktop::X11 << QSize(500, 340);
    QTest::newRow("Wayland, snapped to half") << WindowServices::Desktop::Wayland << QSize(500, 700);
}

// The desktop makes the window smaller during a run (tiling, snapping): the run goes on with
// nothing lost, the line pair being typed stays in sight as the input moves on, and the next text
// is laid out for the window as it is then.
void TestWindow::aRunSurvivesTheWindowGettingSmaller()
{
    QFETCH(WindowServices::Desktop, desktop);
    QFETCH(QSize, smaller);
    if (!WindowFixture::platformMovesWindows())
        QSKIP("this platform sizes no window for a test (Qt's minimal platform, as under Wine)");
    WindowFixture f(QRect(0, 0, 1000, 740), WindowFixture::NotShown);
    f.services.kind = desktop;
    f.window = std::make_unique<TypingWindow>(f.services);
    f.window->showOnDesktop();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    TypingWindow& window = *f.window;
    const int pairs = f.grid().capacity();
    QVERIFY(pairs > 12);

    const QString text = QStringLiteral("abcdefghij").repeated(600);
    QVERIFY(f.load("actionEnglish", text));
    const int columns = f.grid().columns();
    QVERIFY(f.trigger("actionBegin"));
    // Into the sixth line, half of it.
    for (int line = 0; line < 5; ++line)
        Input::paste(f.focusLine(), f.reference(line)->text());
    Input::paste(f.focusLine(), f.reference(5)->text().left(columns / 2));
    QCOMPARE(f.focusIndex(), 5);

    QVERIFY(forceSize(window, smaller));
    QCOMPARE(window.phase(), RunPhase::Running);
    QCOMPARE(f.grid().capacity(), pairs);
    QCOMPARE(f.typed().mid(0, 5).join(QString()), text.left(5 * columns));
    QVERIFY(focusLineInSight(f));
    // Typing on, line after line: each stays in sight as the input reaches it.
    for (int line = 5; line < pairs - 1; ++line) {
        Input::paste(f.focusLine(), f.reference(line)->text().mid(f.focusLine()->length()));
        QCOMPARE(f.focusIndex(), line + 1);
        QVERIFY2(focusLineInSight(f), qPrintable(QStringLiteral("line %1").arg(line + 1)));
    }
    Input::type(QStringLiteral("ab"));
    QCOMPARE(f.typed().last(), QStringLiteral("ab"));
    QVERIFY(f.trigger("actionStop"));

    // The next text fills the window it has now, and the grid holds the lines as they were dealt
    // even where the desktop sizes the window anew while the text is read (the progress box lets
    // events through): the window at its full size again for a moment, as a tiling window manager
    // floats and tiles it.
    f.services.whileReading = [&] {
        f.services.whileReading = nullptr;
        QVERIFY(forceSize(window, QSize(1000, 740)));
    };
    QVERIFY(f.load("actionEnglish", text));
    for (int line = 0; line < f.grid().capacity(); ++line)
        QCOMPARE(f.reference(line)->text(), text.mid(line * f.grid().columns(), f.grid().columns()));
    QVERIFY(f.grid().capacity() < pairs);
    QVERIFY(f.grid().columns() < columns);
    QCOMPARE(f.grid().pos(), QPoint(0, 0));
    const LineBox* last = f.typing(f.grid().capacity() - 1);
    QVERIFY(last->mapTo(&window, QPoint(last->width(), last->height())).y() <= window.height());
    QVERIFY(last->mapTo(&window, QPoint(last->width(), 0)).x() <= window.width());
}

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
