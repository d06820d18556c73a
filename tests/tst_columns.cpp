// Every typed character is drawn in the cell of the reference character above it, whatever its
// width: measured from the lines' own layouts. Run at 1x and at 2x scaling.

#include "Lines.h"
#include "WindowFixture.h"
#include "lines/LineFont.h"

// Puts text into a typing line under a reference line and lets cellMismatch compare where the two
// draw their characters; an empty answer is a pass. The cells and shaping tests work on a bare
// pair of lines that init builds anew before each data row and cleanup deletes after it. The
// window test uses a whole TypingWindow from WindowFixture instead, so that editing, cutting and
// going on in the next line take part. The shaping test compares pictures rather than cells: the
// same pair is drawn without and with shaping.
class TestColumns : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void cells_data();
    void cells();
    void inTheWindow_data();
    void inTheWindow();
    void shapingChangesNoPixel_data();
    void shapingChangesNoPixel();

private:
    QWidget* m_window = nullptr;
    LineBox* m_reference = nullptr;
    LineBox* m_typing = nullptr;
};

void TestColumns::init()
{
    const QFont font = LineFont::choose(110.0 / 15, 18).font;
    // The advance of a space in the chosen font is one column. It is kept as a fraction, since
    // rounding it would add up to a visible shift along the line.
    const qreal column = QFontMetricsF(font).horizontalAdvance(QLatin1Char(' '));
    m_window = new QWidget;
    m_window->resize(800, 40);
    m_reference = new LineBox(LineBox::Kind::Reference, 0, m_window);
    m_typing = new LineBox(LineBox::Kind::Typing, 0, m_window);
    for (LineBox* line : {m_reference, m_typing}) {
        line->setFont(font);
        line->setColumnWidth(column);
    }
    m_reference->setGeometry(0, 0, 800, 18);
    m_typing->setGeometry(0, 18, 800, 18);
    m_typing->followCells(m_reference);
    m_typing->setLocked(false);
    // A bare pair has no window around it to repaint the typing line when the reference text
    // changes, and the tests set that text after this point. qOverload<> picks the update()
    // without arguments.
    QObject::connect(m_reference, &LineBox::changed, m_typing, qOverload<>(&QWidget::update));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_typing->setFocus();
}

void TestColumns::cleanup()
{
    // The two lines are children of this window and go with it; init sets all three pointers again
    // before the next row.
    delete m_window;
}

void TestColumns::cells_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QStringList>("typed");  // commits, one after another

    QTest::newRow("ASCII under ASCII") << "abc, def." << QStringList{"abx, dex."};
    QTest::newRow("CJK under CJK") << "中文字，好。" << QStringList{"中问字，好。"};
    QTest::newRow("half-width punctuation under full-width") << "你好，世界。" << QStringList{"你好,世界."};
    QTest::newRow("half-width letters under full-width") << "中文字" << QStringList{"ab", "c"};
    QTest::newRow("full-width under half-width") << "a,b.c" << QStringList{"中，文。字"};
    // The last character is the matching one, so a tab given its own width would show as 字 outside
    // the third cell.
    QTest::newRow("a tab under a full-width character") << "中文字" << QStringList{"\t\t字"};
    QTest::newRow("full-width under a tab") << "a\tb\tc" << QStringList{"a中b\t中"};
    QTest::newRow("a tab under a half-width character") << "a\tb c" << QStringList{"\t\t\t\t"};
    QTest::newRow("mixed runs") << "Ab中文，x“y”…—1　2\t3。" << QStringList{"中b,z文x\"字,—", "12中3", "."};
    QTest::newRow("a phrase committed at once, partly wrong")
        << "中文打字，测试。" << QStringList{"中闻打字,", "册试."};
}

void TestColumns::cells()
{
    QFETCH(QString, reference);
    QFETCH(QStringList, typed);
    m_reference->setText(reference);
    // Separate commits make the line be laid out again after each, with the earlier text already
    // in place.
    for (const QString& phrase : typed)
        Input::commit(m_typing, phrase);
    // Checked before the cells: if part of a commit were lost, the cells of what is left could
    // still agree.
    QCOMPARE(m_typing->text(), typed.join(QString()));
    QVERIFY2(cellMismatch(m_reference, m_typing).isEmpty(), qPrintable(cellMismatch(m_reference, m_typing)));
}

void TestColumns::inTheWindow_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("steps");  // "commit:…", "paste:…", "type:…", "key:…"
    QTest::addColumn<QString>("typed");      // what the first line holds at the end

    // Three pairs of six single-byte or three double-byte characters.
    QTest::newRow("Backspace after a half-width comma")
        << "actionChinese"
        << "中，文字你好" << QStringList{"commit:中,", "key:Backspace", "commit:，文"} << "中，文";
    QTest::newRow("Backspace after a full-width letter, then half-width")
        << "actionEnglish"
        << "abcdefghijkl" << QStringList{"commit:ａｂ", "key:Backspace", "type:bc"} << "ａbc";
    QTest::newRow("a paste of the other width") << "actionEnglish"
                                                << "a,b.cdefghijkl" << QStringList{"paste:ａ，ｂ"} << "ａ，ｂ";
    // The first line has room for three characters: 你好 is cut from it and goes on in the second.
    QTest::newRow("the cut at the end of the line") << "actionChinese"
                                                    << "中文字你好吗" << QStringList{"commit:中,字你好"} << "中,字";
}

void TestColumns::inTheWindow()
{
    QFETCH(QString, action);
    QFETCH(QString, text);
    QFETCH(QStringList, steps);
    WindowFixture f;
    QVERIFY(f.load(qPrintable(action), text));
    // The steps need a run under way: only then does a commit past the end go on in the next line.
    QVERIFY(f.trigger("actionBegin"));
    const QString problem = runSteps(f, steps);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QTEST(f.typing(0)->text(), "typed");
    QVERIFY2(cellMismatch(f.reference(0), f.typing(0)).isEmpty(),
             qPrintable(cellMismatch(f.reference(0), f.typing(0))));
    // The second pair holds text where a commit ran over: 你好 under 你好吗 in the last row.
    QVERIFY2(cellMismatch(f.reference(1), f.typing(1)).isEmpty(),
             qPrintable(cellMismatch(f.reference(1), f.typing(1))));
}

void TestColumns::shapingChangesNoPixel_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("typed");

    // The missing "o" moves the rest one cell to the left. In "ffl" the first f is then wrong and
    // the second right, so letters that shaping might join have different colours.
    QTest::newRow("English") << "The quick brown fox, 1 + 2 = 3; \"fi\" (ffl) {y} [z] ~!@#$%^&*_|\\/?<>`'"
                             << "The quick brwn fox, 1 + 2 = 3; \"fi\" (ffl) {y] [z] ~!@#$%^&*_|\\/?<>`";
    QTest::newRow("Chinese") << "中文打字，测试。“引号”‘单’…—　完！？、"
                             << "中闻打字,测试。“引号”‘单’…—";
    QTest::newRow("mixed") << "Ab中文，x“y”…—1　2 3。fi"
                           << "Ab中问,x\"y”…—1 2";
}

// Lines are laid out without shaping (see LineFont): it must draw what shaping would, colours and
// all, character for character.
void TestColumns::shapingChangesNoPixel()
{
    QFETCH(QString, reference);
    QFETCH(QString, typed);
    m_reference->setText(reference);
    Input::commit(m_typing, typed);
    for (int k = 0; k < m_typing->length(); ++k) {
        // The bare pair has no checker to colour it, so the test does. No row types more than its
        // reference holds, which keeps at(k) in range.
        const bool right = m_typing->text().at(k) == reference.at(k);
        m_typing->setCharacterColour(k, 1, right ? QColor(0, 255, 0) : QColor(255, 0, 0));
    }
    // No caret: it blinks.
    m_typing->clearFocus();
    const QImage unshaped = m_window->grab().toImage();

    QFont shaped = m_typing->font();
    // Without this flag in the chosen font both pictures would be shaped, and the comparison would
    // prove nothing.
    QVERIFY(shaped.styleStrategy() & QFont::PreferNoShaping);
    shaped.setStyleStrategy(QFont::StyleStrategy(shaped.styleStrategy() & ~QFont::PreferNoShaping));
    for (LineBox* line : {m_reference, m_typing})
        line->setFont(shaped);
    m_typing->update();
    const QImage withShaping = m_window->grab().toImage();

    QCOMPARE(withShaping.size(), unshaped.size());
    if (withShaping != unshaped) {
        // The row's tag in the name keeps failing rows from overwriting each other's picture.
        const QString path = QDir::temp().filePath(
            QStringLiteral("clavorin-shaping-%1.png").arg(QLatin1String(QTest::currentDataTag())));
        unshaped.save(path);
        QFAIL(qPrintable(QStringLiteral("drawn differently with shaping; without it: %1").arg(path)));
    }
}

// Widgets need the full QApplication that this macro creates.
QTEST_MAIN(TestColumns)
#include "tst_columns.moc"
