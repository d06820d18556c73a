#include "lines/Layout.h"

#include <QtTest>

using namespace Layout;

class TestLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void grid_data();
    void grid();
    void title_data();
    void title();
    void linePositions();
};

void TestLayout::grid_data()
{
    QTest::addColumn<QSize>("screenPx");
    QTest::addColumn<int>("menuBarPx");
    QTest::addColumn<int>("pairs");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("clientHeight");
    QTest::addColumn<int>("windowHeight");

    // 768 px: 11520 twips less a 315-twip menu bar leaves 11205, room for 20 pairs of 540.
    QTest::newRow("1024x768") << QSize(1024, 768) << 21 << 20 << 139 << 10800 << 11115;
    QTest::newRow("1920x1080") << QSize(1920, 1080) << 21 << 29 << 261 << 15660 << 15975;
    // Already a whole number of pairs: nothing is trimmed.
    QTest::newRow("exact fit") << QSize(800, 36 * 10 + 20) << 20 << 10 << 109 << 5400 << 5700;
    QTest::newRow("one pair") << QSize(300, 36 + 21) << 21 << 1 << 40 << 540 << 855;
    QTest::newRow("too small for a pair") << QSize(300, 40) << 21 << 1 << 40 << 540 << 855;
    // Maximised on a 1280 x 800 Wayland output below a 32 px panel, under a caption of 30 px (the
    // height of Qt's own frame there) and the menu bar: 717 px left, room for 19 pairs.
    QTest::newRow("Wayland, caption and menu bar") << QSize(1280, 768) << 30 + 21 << 19 << 174 << 10260 << 11025;
}

void TestLayout::grid()
{
    QFETCH(QSize, screenPx);
    QFETCH(int, menuBarPx);
    const Grid g = computeGrid(fromPixels(screenPx), QMargins(0, fromPixels(menuBarPx), 0, 0));
    QTEST(g.pairs, "pairs");
    QTEST(g.columns, "columns");
    QTEST(g.clientHeight, "clientHeight");
    // The window trimmed to the client area and the menu bar above it.
    QTEST(g.clientHeight + fromPixels(menuBarPx), "windowHeight");
    QCOMPARE(g.clientWidth, fromPixels(screenPx.width()));
    QCOMPARE(g.clientHeight, g.pairs * 540);
    // Whole pixels all the way: the client area is exactly the grid.
    QCOMPARE(g.clientHeight % twipsPerPixel, 0);
}

void TestLayout::title_data()
{
    QTest::addColumn<int>("windowWidth");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("shadow");
    QTest::addColumn<QPoint>("title");  // for a 6001 x 1500 label over a client area 11205 high

    QTest::newRow("1024 px") << 15360 << 76 << 38 << QPoint(4679, 4102);
    QTest::newRow("1920 px") << 28800 << 144 << 72 << QPoint(11399, 4102);
    QTest::newRow("800 px") << 12000 << 60 << 30 << QPoint(2999, 4102);
    QTest::newRow("wider than the window") << 150 << 0 << 0 << QPoint(-2925, 4102);
}

void TestLayout::title()
{
    QFETCH(int, windowWidth);
    QTEST(titlePointSize(windowWidth), "points");
    QTEST(shadowOffset(windowWidth), "shadow");

    // Division truncates toward zero, also when the title is wider than the window.
    QTEST(placeTitle(windowWidth, 11205, QSize(6001, 1500)), "title");
}

void TestLayout::linePositions()
{
    QCOMPARE(referenceTop(0), 0);
    QCOMPARE(typingTop(0), 270);
    QCOMPARE(referenceTop(1), 540);
    QCOMPARE(typingTop(1), 810);
    QCOMPARE(referenceTop(19), 10260);
    QCOMPARE(typingTop(19), 10530);
    QCOMPARE(typingLeft(0), 30);
    QCOMPARE(typingLeft(1), 0);
    QCOMPARE(toPixels(38), 3);
    QCOMPARE(toPixels(30), 2);
    QCOMPARE(toPixels(-38), -3);
    QCOMPARE(toPixels(10530), 702);
}

QTEST_GUILESS_MAIN(TestLayout)
#include "tst_layout.moc"
