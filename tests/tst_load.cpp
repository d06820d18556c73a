/*
 * Loads practice texts through the window's menu actions and checks what the user then sees: the
 * lines, the caption, the mode and the messages. Each test makes its own WindowFixture, writes
 * files into the fixture's directory and calls load(), which leaves the path in the fixture's
 * services as the dialog's answer and then triggers the action. For loads that fail, a snapshot
 * taken before must equal one taken after.
 */
#include "WindowFixture.h"

namespace {

// What a load may change, to compare before and after.
struct Snapshot {
    std::optional<PracticeText::Mode> mode;
    int pairsInPlay;
    QString caption;
    QStringList references;
    QStringList visible;
    RunPhase phase;

    // Compares the members one by one, so a change in something not listed above goes unnoticed.
    // Whatever else a failed load must leave alone needs a member here and a value in snapshot().
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const WindowFixture& f)
{
    // The values stand in the order of the members; the two lists start empty and are filled
    // below.
    Snapshot s{f.window->mode(), f.grid().pairsInPlay(), f.window->windowTitle(), {}, {}, f.window->phase()};
    // Runs to capacity(), not just over the pairs in play, so that a text left in a hidden line
    // shows up too. An entry of "visible" has two digits: 11 when both lines of the pair are
    // visible, 00 when neither is.
    for (int i = 0; i < f.grid().capacity(); ++i) {
        s.references << f.reference(i)->text();
        s.visible << QStringLiteral("%1%2").arg(f.reference(i)->isVisible()).arg(f.typing(i)->isVisible());
    }
    return s;
}

}  // namespace

class TestLoad : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void englishText();
    void chineseTextLongerThanTheGrid();
    void aStrayByteIsSkippedAndSaid();
    void anotherEncodingIsSaid_data();
    void anotherEncodingIsSaid();
    void anotherTextReplacesTheLines();
    void failedLoadChangesNothing_data();
    void failedLoadChangesNothing();

private:
    // Returns what trigger() returns, which the tests expect to be true for a load that fails as
    // well; they check the outcome themselves. A null path stands for a cancelled dialog.
    [[nodiscard]] static bool load(WindowFixture& f, const char* action, const QString& path)
    {
        f.services.nextFiles = {path};
        return f.trigger(action);
    }
};

void TestLoad::englishText()
{
    WindowFixture f(QSize(800, 400));
    const int width = f.grid().columns();
    // The text fills two pairs, so a third is needed to see one stay hidden.
    QVERIFY(f.grid().capacity() >= 3);
    // The first line is exactly full. The line break becomes a space, which the cut puts at the
    // start of the second line, where it is trimmed: hence nothing but b's there.
    QVERIFY(load(f, "actionEnglish",
                 writeFile(f.dir.path(), "en.txt", QByteArray(width, 'a') + "\n" + QByteArray(width / 2, 'b') + "\n")));

    QVERIFY(f.services.messages.isEmpty());
    QCOMPARE(f.window->mode(), PracticeText::Mode::English);
    QCOMPARE(f.window->phase(), RunPhase::Ready);
    QCOMPARE(f.grid().pairsInPlay(), 2);
    QCOMPARE(f.window->windowTitle(),
             QStringLiteral("Clavorin － ") + QDir::toNativeSeparators(f.dir.filePath("en.txt")));
    QCOMPARE(f.reference(0)->text(), QString(width, QLatin1Char('a')));
    QCOMPARE(f.reference(1)->text(), QString(width / 2, QLatin1Char('b')));
    for (int i = 0; i < f.grid().capacity(); ++i) {
        QCOMPARE(f.reference(i)->isVisible(), i < 2);
        QCOMPARE(f.typing(i)->isVisible(), i < 2);
        QCOMPARE(f.typing(i)->text(), QString());
    }
    // No line has the focus before Begin: it is locked, and Begin gives the focus to the first.
    QVERIFY(!f.focusLine());
    QVERIFY(f.typing(0)->isLocked());
    QCOMPARE(f.typing(0)->focusPolicy(), Qt::ClickFocus);
}

void TestLoad::chineseTextLongerThanTheGrid()
{
    WindowFixture f(QSize(800, 400));
    // An ideograph takes two columns, so a line holds half as many. The text is three lines longer
    // than the grid, and 500 different characters in turn make a line cut at the wrong place show.
    const int width = f.grid().columns() / 2;
    QString text;
    for (int i = 0; i < width * (f.grid().capacity() + 3); ++i)
        text += QChar(0x4E00 + i % 500);
    QVERIFY(load(f, "actionChinese", writeFile(f.dir.path(), "zh.txt", text.toUtf8())));

    QCOMPARE(f.window->mode(), PracticeText::Mode::Chinese);
    QCOMPARE(f.grid().pairsInPlay(), f.grid().capacity());
    for (int i = 0; i < f.grid().capacity(); ++i) {
        QCOMPARE(f.reference(i)->text(), text.mid(i * width, width));
        QVERIFY(f.typing(i)->isVisible());
    }
}

void TestLoad::aStrayByteIsSkippedAndSaid()
{
    WindowFixture f(QSize(800, 400));
    const QByteArray poem = QStringLiteral("春眠不觉晓，处处闻啼鸟。").toUtf8();
    // Six bytes are two characters of three bytes each, so the 0xFF, which valid UTF-8 doesn't
    // contain, falls between characters and costs none of them.
    QVERIFY(load(f, "actionChinese", writeFile(f.dir.path(), "poem.txt", poem.left(6) + "\xff" + poem.mid(6))));
    QCOMPARE(f.reference(0)->text(), QStringLiteral("春眠不觉晓，处处闻啼鸟。"));
    QCOMPARE(f.services.messages.size(), 1);
    QCOMPARE(f.services.messages[0].icon, BoxIcon::Information);
    QCOMPARE(f.services.messages[0].text, QStringLiteral("这个 UTF-8 文件中有 1 个字节不成字符，已跳过。"));
    // A clean file says nothing.
    QVERIFY(load(f, "actionChinese", writeFile(f.dir.path(), "clean.txt", poem)));
    // Still 1: the list keeps the first load's message, and the second load has added none.
    QCOMPARE(f.services.messages.size(), 1);
}

void TestLoad::anotherEncodingIsSaid_data()
{
    QTest::addColumn<QByteArray>("codec");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("note");  // empty: none

    const QString traditional = QStringLiteral("繁體中文測試：這是一段用來測試編碼偵測的文字，內容包括常用的漢字與標點"
                                               "符號。我們希望程式能夠正確地讀出這些字，而不是一堆亂碼。");
    const QString simplified = QStringLiteral("春眠不觉晓，处处闻啼鸟。夜来风雨声，花落知多少。");
    const QString latin = QStringLiteral("“Hello,” she said. It’s a café — naïve, isn’t it?");
    QTest::newRow("Big5") << QByteArray("Big5") << traditional << QStringLiteral("按 Big5 编码读取。");
    QTest::newRow("Windows-1252") << QByteArray("windows-1252") << latin
                                  << QStringLiteral("按 Windows-1252 编码读取。");
    QTest::newRow("UTF-16LE without a mark")
        << QByteArray("UTF-16LE") << simplified + u'\n' << QStringLiteral("按 UTF-16LE 编码读取。");
    QTest::newRow("GBK says nothing") << QByteArray("GBK") << simplified << QString();
    QTest::newRow("UTF-8 says nothing") << QByteArray("UTF-8") << simplified << QString();
}

void TestLoad::anotherEncodingIsSaid()
{
    QFETCH(QByteArray, codec);
    QFETCH(QString, text);
    QFETCH(QString, note);
    WindowFixture f(QSize(1200, 400));
    QStringEncoder encoder(codec.constData());
    const QByteArray bytes = encoder.encode(text);
    // Of the texts in the table, the Latin one starts with a curly quote, and it is loaded as
    // English. English folds such quotes to ASCII, so the first line is compared with a folded
    // beginning, not with the text itself.
    const bool chinese = !text.startsWith(u'“');
    QVERIFY(load(f, chinese ? "actionChinese" : "actionEnglish", writeFile(f.dir.path(), "text.txt", bytes)));
    // Read as its author wrote it: the text's first characters stand in the first line.
    QVERIFY2(f.reference(0)->text().startsWith(chinese ? text.left(10) : QStringLiteral("\"Hello,\" she said.")),
             qPrintable(f.reference(0)->text()));
    if (note.isEmpty()) {
        QVERIFY(f.services.messages.isEmpty());
        return;
    }
    QCOMPARE(f.services.messages.size(), 1);
    QCOMPARE(f.services.messages[0].icon, BoxIcon::Information);
    QCOMPARE(f.services.messages[0].text, note);
}

void TestLoad::anotherTextReplacesTheLines()
{
    WindowFixture f(QSize(800, 400));
    QVERIFY(load(f, "actionEnglish", writeFile(f.dir.path(), "three.txt", QByteArray(f.grid().columns() * 3, 'a'))));
    QCOMPARE(f.grid().pairsInPlay(), 3);
    QVERIFY(load(f, "actionChinese", writeFile(f.dir.path(), "one.txt", "中文")));
    QCOMPARE(f.grid().pairsInPlay(), 1);
    QCOMPARE(f.window->mode(), PracticeText::Mode::Chinese);
    QCOMPARE(f.reference(0)->text(), QStringLiteral("中文"));
    // The pair that went out of play is emptied, not just hidden.
    QCOMPARE(f.reference(1)->text(), QString());
    QVERIFY(!f.reference(1)->isVisible());
    QVERIFY(!f.typing(2)->isVisible());
}

void TestLoad::failedLoadChangesNothing_data()
{
    QTest::addColumn<QString>("file");  // "" cancels the dialog
    QTest::addColumn<int>("cancelAfter");
    QTest::addColumn<QString>("message");

    QTest::newRow("dialog cancelled") << QString() << -1 << QString();
    QTest::newRow("nothing usable for the mode") << "ascii.txt" << -1 << QStringLiteral("没有可用的文本！");
    QTest::newRow("a directory") << "dir" << -1 << QStringLiteral("无法读取文件“%1”：这是一个文件夹，不是文件。");
    QTest::newRow("removed in the meantime") << "gone.txt" << -1 << QStringLiteral("无法读取文件“%1”：文件不存在。");
    // cancelAfter is 1 here and -1 in the rows that don't cancel the progress.
    QTest::newRow("progress cancelled") << "big.txt" << 1 << QString();
}

void TestLoad::failedLoadChangesNothing()
{
    QFETCH(QString, file);
    QFETCH(int, cancelAfter);
    QFETCH(QString, message);

    WindowFixture f(QSize(800, 400));
    QVERIFY(load(f, "actionEnglish", writeFile(f.dir.path(), "first.txt", "some English text")));
    const Snapshot before = snapshot(f);
    QCOMPARE(before.mode, PracticeText::Mode::English);

    writeFile(f.dir.path(), "ascii.txt", "only ASCII");
    // 3 << 20 is 3145728 bytes. Chinese drops spaces, so the grid can't fill up and end the
    // reading before the progress is cancelled.
    writeFile(f.dir.path(), "big.txt", QByteArray(3 << 20, ' '));
    QDir(f.dir.path()).mkpath(QStringLiteral("dir"));
    const QString path = file.isEmpty() ? QString() : f.dir.filePath(file);
    f.services.cancelAfter = cancelAfter;
    // Chinese after an English text, so a mode changed too early would show in the snapshot.
    QVERIFY(load(f, "actionChinese", path));

    QVERIFY(snapshot(f) == before);
    QCOMPARE(f.services.progressOpen, 0);
    if (message.isEmpty()) {
        QVERIFY(f.services.messages.isEmpty());
    } else {
        QCOMPARE(f.services.messages.size(), 1);
        // arg() on a text without %1 would print a warning, so the path is put in just where there
        // is a place for it.
        QCOMPARE(f.services.messages[0].text,
                 message.contains(u"%1") ? message.arg(QDir::toNativeSeparators(path)) : message);
        QCOMPARE(f.services.messages[0].icon, BoxIcon::Exclamation);
        QCOMPARE(f.services.messages[0].title, QStringLiteral("Clavorin"));
    }
}

QTEST_MAIN(TestLoad)
#include "tst_load.moc"
