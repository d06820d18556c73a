// The line font as the machine's fonts allow, in a process that sees only the fonts of one set-up
// (CLAVORIN_FONTS): uming (AR PL UMing and Inconsolata, the default), umingalone, noto (Noto Sans
// CJK), wqy (WenQuanYi Zen Hei), wqymicro (WenQuanYi Micro Hei) or none (no CJK font at all); DejaVu
// is always there for Latin. Lines stay unclipped and typed characters show their colours whatever
// the fonts, where no font aligns the columns the window says so, and l 1 I | and O 0 o are told
// apart wherever a face that draws them apart is there.

#include "Lines.h"
#include "WindowFixture.h"
#include "lines/LineFont.h"

#include <QBackingStore>
#include <QFontDatabase>
#include <QLabel>
#include <QPaintEngine>
#include <QRegularExpression>
#include <QScrollBar>

namespace {

struct SetUp {
    QByteArray name;
    QString accept;        // globs of the font files it has besides DejaVu, none for "none"
    QString expectFamily;  // empty: the desktop's fixed-pitch font
    bool expectAligned;
    bool expectToldApart;  // l 1 I | and O 0 o, at 1x and 1.5x
    // And typed wrong, each at the same pixel phase as the other (a reference line's cells fall on
    // different fractions of a pixel, which parts some glyphs a little more).
    bool expectToldApartTypedWrong = expectToldApart;
    // O and 0 at least, where the face draws them alike: the lines dot their zeros.
    bool expectZeroMarked = false;
};

const SetUp setUps[] = {
    // The default: UMing draws l like 1 and O like 0, Inconsolata draws them for it.
    {"uming", QStringLiteral("<glob>/*/uming.ttc</glob><glob>/*/Inconsolata.otf</glob>"),
     QStringLiteral("AR PL UMing CN"), true, true},
    {"umingalone", QStringLiteral("<glob>/*/uming.ttc</glob>"), QStringLiteral("AR PL UMing CN"), true, false, false,
     true},
    // Its em dash is proportional: the one character out of line. At the 12 px that fit the line,
    // its O and 0 are alike (at 14 px they are not).
    {"noto", QStringLiteral("<glob>/*/NotoSansCJK-Regular.ttc</glob>"), QStringLiteral("Noto Sans Mono CJK SC"), false,
     false, false, true},
    // Its quotes and dash are half width.
    {"wqy", QStringLiteral("<glob>/*/wqy-zenhei.ttc</glob>"), QStringLiteral("WenQuanYi Zen Hei Mono"), false, true},
    {"wqymicro", QStringLiteral("<glob>/*/wqy-microhei.ttc</glob>"), QStringLiteral("WenQuanYi Micro Hei Mono"), false,
     true},
    // DejaVu Sans Mono, the fixed-pitch font, draws them apart; at the same pixel phase its 1 and I
    // (and O and 0) are 2 px apart.
    {"none", QString(), QString(), false, true, false},
};

const SetUp* currentSetUp()
{
    const QByteArray name = qgetenv("CLAVORIN_FONTS");
    for (const SetUp& s : setUps) {
        if (s.name == name)
            return &s;
    }
    return nullptr;
}

// A fontconfig configuration that rejects every font file but DejaVu's and the set-up's own
// (rejecting by extension: a rejected folder would hide the accepted files in it). Every glob is
// absolute: newer fontconfig reads a relative one against the current folder.
void useFonts(const SetUp& setUp, const QString& folder)
{
    const QString accept = QStringLiteral("<glob>/*/dejavu/*</glob>") + setUp.accept;
    const QString config = QStringLiteral(R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts</dir>
  <dir>/usr/local/share/fonts</dir>
  <cachedir>%1/cache</cachedir>
  <include ignore_missing="yes">/etc/fonts/conf.d</include>
  <selectfont>
    <rejectfont><glob>/*.ttf</glob><glob>/*.ttc</glob><glob>/*.otf</glob><glob>/*.otc</glob>
                <glob>/*.pfb</glob><glob>/*.pcf.gz</glob></rejectfont>
    <acceptfont>%2</acceptfont>
  </selectfont>
</fontconfig>
)")
                               .arg(folder, accept);
    qputenv("FONTCONFIG_FILE", writeFile(folder, QStringLiteral("fonts.conf"), config.toUtf8()).toLocal8Bit());
}

// A paint device that draws nothing and counts the glyph runs drawn on it.
class GlyphRunCounter : public QPaintDevice {
public:
    explicit GlyphRunCounter(QSize size)
        : m_size(size)
    {
    }
    int runs() const { return m_engine.runs; }
    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    struct Engine : QPaintEngine {
        int runs = 0;
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawTextItem(const QPointF&, const QTextItem&) override { ++runs; }
        // Qt's own fall back on one another for ever.
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawRects(const QRectF*, int) override {}
        void drawPath(const QPainterPath&) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
        Type type() const override { return User; }
    };
    QSize m_size;
    mutable Engine m_engine;
};

}  // namespace

class TestLineFont : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void choice();
    void linesAreUnclipped_data();
    void linesAreUnclipped();
    void typedColoursAreDrawn_data();
    void typedColoursAreDrawn();
    void confusablesAreToldApart_data();
    void confusablesAreToldApart();
    void aKeyRepaintsItsCell();
};

void TestLineFont::initTestCase()
{
    const SetUp* setUp = currentSetUp();
    QVERIFY2(setUp, "CLAVORIN_FONTS names no set-up");
    if (!setUp->expectFamily.isEmpty() && !QFontDatabase::families().contains(setUp->expectFamily)) {
        const QString missing = setUp->expectFamily + QStringLiteral(" is not installed");
        // The test command installs every font set-up: there a missing one is a broken set-up.
        if (qEnvironmentVariableIsSet("CLAVORIN_STRICT"))
            QFAIL(qPrintable(missing));
        QSKIP(qPrintable(missing));
    }
}

void TestLineFont::choice()
{
    const SetUp& setUp = *currentSetUp();
    const LineFont::Choice choice = LineFont::choose(110.0 / 15, 18);
    const QString expected = setUp.expectFamily.isEmpty()
                                 ? QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family()
                                 : setUp.expectFamily;
    QCOMPARE(QFontInfo(choice.font).family(), expected);
    QCOMPARE(choice.aligned, setUp.expectAligned);
    QVERIFY(LineFont::measure(choice.font, 110.0 / 15, 18).unclipped);

    WindowFixture f(QSize(1024, 768));
    QCOMPARE(f.reference(0)->font(), choice.font);
    QCOMPARE(partOf<QLabel>(f.window.get(), "fontNotice") != nullptr, !setUp.expectAligned);
    // The title, chosen by name at start-up, is in the face the lines draw their ASCII characters
    // in, where they need one (or in the line font's, where it tells them apart itself).
    const QRawFont ascii = LineFont::asciiFace(choice.font);
    const QString titleFamily = QFontInfo(partOf<QLabel>(f.window.get(), "titleFace")->font()).family();
    if (ascii.isValid())
        QCOMPARE(titleFamily, ascii.familyName());
    else if (setUp.expectToldApart)
        QCOMPARE(titleFamily, expected);
    if (partOf<QLabel>(f.window.get(), "fontNotice")) {
        QVERIFY(partOf<QLabel>(f.window.get(), "fontNotice")->isVisible());
        QVERIFY(partOf<QLabel>(f.window.get(), "fontNotice")->text().contains(choice.font.family()));
        // Readable where no font has Chinese.
        QVERIFY(partOf<QLabel>(f.window.get(), "fontNotice")
                    ->text()
                    .contains(QStringLiteral("Install AR PL UMing (fonts-arphic-uming)")));
        // Inside the client area, readable.
        QVERIFY(partOf<QWidget>(f.window.get(), "clientArea")
                    ->rect()
                    .contains(partOf<QLabel>(f.window.get(), "fontNotice")->geometry()));
    }
}

void TestLineFont::linesAreUnclipped_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("text");

    QTest::newRow("English") << "actionEnglish" << QString(400, QLatin1Char('W'));
    QTest::newRow("English punctuation") << "actionEnglish" << QStringLiteral("@#%&mW_|").repeated(50);
    QTest::newRow("Chinese") << "actionChinese" << QStringLiteral("中文打字“测试”……——。").repeated(20);
}

void TestLineFont::linesAreUnclipped()
{
    QFETCH(QString, action);
    QFETCH(QString, text);
    WindowFixture f(QSize(1024, 768));
    QVERIFY(f.load(qPrintable(action), text));
    QVERIFY(f.trigger("actionBegin"));
    LineBox* reference = f.reference(0);
    Input::paste(f.typing(0), reference->text().left(reference->length() - 1));
    for (LineBox* line : {reference, f.typing(0)}) {
        // The whole line shows: its end inside it, and the text no taller than it.
        const qreal end = line->cellEdges().last();
        QVERIFY2(end <= line->width(),
                 qPrintable(QStringLiteral("the line ends at %1 of %2").arg(end).arg(line->width())));
        QVERIFY2(
            line->caretRect().height() <= line->height(),
            qPrintable(
                QStringLiteral("text %1 px tall in a line of %2").arg(line->caretRect().height()).arg(line->height())));
    }
    // Under the reference's cells, the first typing line standing its 2 px to the right as they do.
    if (currentSetUp()->expectAligned) {
        QCOMPARE(f.typing(0)->x(), reference->x() + 2);
        QVERIFY2(cellMismatch(reference, f.typing(0)).isEmpty(), qPrintable(cellMismatch(reference, f.typing(0))));
    }
}

void TestLineFont::typedColoursAreDrawn_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("typed");

    QTest::newRow("English") << "actionEnglish" << QStringLiteral("The quick fox, 1-2.")
                             << QStringLiteral("Thx quiCk fox;");
    QTest::newRow("Chinese") << "actionChinese" << QStringLiteral("中文打字“测试”，好。")
                             << QStringLiteral("中人打字\"测试”,好");
    QTest::newRow("wrong first") << "actionChinese" << QStringLiteral("中文打字测试") << QStringLiteral("人文打x测");
    // Wider than its cell, or a box where no font has it: still inside the cell.
    QTest::newRow("a wide wrong character last")
        << "actionEnglish" << QStringLiteral("abcdef") << QStringLiteral("ab中");
}

void TestLineFont::typedColoursAreDrawn()
{
    QFETCH(QString, action);
    QFETCH(QString, text);
    QFETCH(QString, typed);
    WindowFixture f(QSize(1024, 768));
    QVERIFY(f.load(qPrintable(action), text));
    QVERIFY(f.trigger("actionBegin"));
    LineBox* line = f.typing(0);
    for (const QChar c : typed)
        Input::commit(line, c);
    QCOMPARE(line->text(), typed);
    const QString problem = colourMismatch(line, f.reference(0)->text());
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // Under this font too, each wrong character has its mark in red, and no right one has any.
    const QImage image = line->grab().toImage();
    const qreal scale = image.devicePixelRatio();
    const QString reference = f.reference(0)->text();
    for (int k = 0; k < typed.size(); ++k) {
        const QRectF mark = line->wrongMark(k);
        const QRect pixels = QRectF(mark.topLeft() * scale, mark.size() * scale).toAlignedRect() & image.rect();
        int red = 0;
        for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
            for (int x = pixels.left(); x <= pixels.right(); ++x)
                red += image.pixel(x, y) == qRgb(255, 0, 0);
        }
        const bool wrong = typed.at(k) != reference.at(k);
        QVERIFY2(
            wrong ? red >= pixels.width() / 2 : red == 0,
            qPrintable(QStringLiteral("character %1 (%2): %3 red pixels under it").arg(k).arg(typed.at(k)).arg(red)));
    }
    // Nothing of a typed character past the last one's cell.
    const int end = qCeil(line->cellEdges().value(typed.size()) * scale) + 1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = end; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Red or green; the caret is white.
            const bool coloured = std::abs(qRed(pixel) - qGreen(pixel)) > 96;
            QVERIFY2(
                !coloured,
                qPrintable(
                    QStringLiteral("a coloured pixel at %1, %2, past the last cell's end %3").arg(x).arg(y).arg(end)));
        }
    }
}

void TestLineFont::confusablesAreToldApart_data()
{
    QTest::addColumn<QString>("typed");
    // Typed right, the typing line draws the reference's own glyphs; typed wrong, each character
    // under another, it draws its own (and a wrong l or 1 is what most needs telling apart).
    QTest::newRow("typed right") << QStringLiteral("l 1 I | O 0 o W @ m _");
    QTest::newRow("typed wrong") << QStringLiteral("1 I | l 0 o O m _ W @");
}

void TestLineFont::confusablesAreToldApart()
{
    QFETCH(QString, typed);
    // Measured under Wine 8: a glyph drawn into an image differs by its colours (Inconsolata's l
    // and I, 14 px: 7 pixels apart white on black, none black on grey), so the face the measure
    // picks is not measured as the line draws it; Windows itself was not tried.
    if (QGuiApplication::platformName() == QLatin1String("minimal"))
        QSKIP("under Wine the face's measure and the line's drawing disagree");
    WindowFixture f(QSize(1024, 768));
    // A space between them: every character on an even column, where at 1.5x a cell starts on a
    // whole pixel, so that two cells differ only where their glyphs do.
    const QString text = QStringLiteral("l 1 I | O 0 o W @ m _");
    QVERIFY(f.load("actionEnglish", text));
    QVERIFY(f.trigger("actionBegin"));
    LineBox* reference = f.reference(0);
    LineBox* typing = f.typing(0);
    for (const QChar c : typed)
        Input::commit(typing, c);
    QCOMPARE(typing->text(), typed);
    // Each character as the line shows it: how far each pixel of its cell is from the line's
    // background, as a share of the text's own distance from it (the reference is black on grey, the
    // typing line green on black, red where typed wrong). Far by its farthest channel: red on black
    // is dark in grey, and would be measured in a third of the steps.
    const auto cellsOf = [](LineBox* line) {
        const QImage image = line->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const qreal scale = image.devicePixelRatio();
        const QList<qreal> edges = line->cellEdges();
        const QRgb background = image.pixel(0, 0);
        const auto distance = [background](QRgb p) {
            return std::max({std::abs(qRed(p) - qRed(background)), std::abs(qGreen(p) - qGreen(background)),
                             std::abs(qBlue(p) - qBlue(background))});
        };
        int text = 1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                text = std::max(text, distance(image.pixel(x, y)));
        }
        QHash<QChar, QList<qreal>> cells;
        for (int k = 0; k < line->length(); ++k) {
            const QRect cell =
                QRectF(edges[k] * scale, 0, (edges[k + 1] - edges[k]) * scale, image.height()).toAlignedRect() &
                image.rect();
            QList<qreal> ink;
            for (int y = cell.top(); y <= cell.bottom(); ++y) {
                for (int x = cell.left(); x <= cell.right(); ++x)
                    ink.append(qreal(distance(image.pixel(x, y))) / text);
            }
            cells.insert(line->text().at(k), ink);
        }
        return cells;
    };
    // Pixels inked in one and not the other (half the text's contrast apart).
    const auto differing = [](const QList<qreal>& a, const QList<qreal>& b) {
        int count = 0;
        for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
            count += std::abs(a[i] - b[i]) > 0.5;
        return count;
    };
    QStringList alike;
    for (LineBox* line : {reference, typing}) {
        const QHash<QChar, QList<qreal>> cells = cellsOf(line);
        for (const QString& pair : LineFont::confusablePairs()) {
            const int pixels = differing(cells.value(pair[0]), cells.value(pair[1]));
            // Three pixels, at least, inked in one of the two and not in the other.
            if (pixels < 3)
                alike.append(QStringLiteral("%1 in %2 (%3 px)").arg(pair, line->objectName()).arg(pixels));
        }
    }
    const bool wrong = QByteArrayView(QTest::currentDataTag()) == "typed wrong";
    if (wrong ? currentSetUp()->expectToldApartTypedWrong : currentSetUp()->expectToldApart)
        QVERIFY2(alike.isEmpty(), qPrintable(alike.join(QStringLiteral(", "))));
    else
        QVERIFY(!alike.isEmpty());
    if (currentSetUp()->expectZeroMarked) {
        const QStringList zeros = alike.filter(QRegularExpression(QStringLiteral("^O0 ")));
        QVERIFY2(zeros.isEmpty(), qPrintable(zeros.join(QStringLiteral(", "))));
    }
    // Still each in the column of the one above it.
    QVERIFY2(cellMismatch(reference, typing).isEmpty(), qPrintable(cellMismatch(reference, typing)));
}

void TestLineFont::aKeyRepaintsItsCell()
{
    WindowFixture f(QSize(1024, 768));
    // Wide glyphs and narrow ones, digits, and a wrong character now and then.
    const QString text = QStringLiteral("Mmm, wow: jolly quays 0123 and __|__ {#} W@W lil1 bob.");
    QVERIFY(f.load("actionEnglish", text));
    QVERIFY(f.trigger("actionBegin"));
    LineBox* typing = f.typing(0);
    const QList<qreal> edges = f.reference(0)->cellEdges();
    QRegion painted;
    struct Recorder : QObject {
        QRegion* painted;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                *painted += static_cast<QPaintEvent*>(event)->region();
            return false;
        }
    } recorder;
    recorder.painted = &painted;
    typing->installEventFilter(&recorder);
    QApplication::setCursorFlashTime(0);  // no blink between keys
    // The load's and Begin's repaints done with.
    f.window->repaint();
    QCoreApplication::processEvents();

    int runs = 0;
    // All but the key that completes the line, after which the input moves on.
    for (int k = 0; k < text.size() - 1; ++k) {
        painted = QRegion();
        const QChar c = k % 7 == 6 ? QLatin1Char('~') : text.at(k);
        Input::commit(typing, c);
        // Every paint the key asked for, as the event loop runs them next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        QVERIFY(!painted.isEmpty());
        // The typed character's cell, the caret at its right edge and the ink of its glyph (where
        // it spills out of the cell), and nothing else.
        const QRect cell = QRectF(edges[k], 0, edges[k + 1] - edges[k] + 1, typing->height()).toAlignedRect() |
                           typing->glyphInk(k).toAlignedRect();
        QVERIFY2(painted.subtracted(cell).isEmpty(),
                 qPrintable(QStringLiteral("key %1 (%2) repainted x %3..%4 outside its cell %5..%6")
                                .arg(k)
                                .arg(c)
                                .arg(painted.subtracted(cell).boundingRect().left())
                                .arg(painted.subtracted(cell).boundingRect().right())
                                .arg(cell.left())
                                .arg(cell.right())));
        GlyphRunCounter counter(typing->size());
        typing->render(&counter, QPoint(), painted);
        runs += counter.runs();
    }
    // A glyph beside the typed one is drawn again only where its ink shares the edge's pixel.
    // With the default fonts, where a glyph's ink keeps off its cell's edges, one glyph per key (a
    // space draws none); other fonts draw some glyphs to their cells' edges.
    const qsizetype keys = text.size() - 1;
    qInfo("%d glyph runs drawn for %lld keys", runs, qlonglong(keys));
    if (currentSetUp()->name == "uming")
        QVERIFY2(runs <= keys, qPrintable(QStringLiteral("%1 glyph runs for %2 keys").arg(runs).arg(keys)));

    // What is on the screen is what a full repaint draws: no ink lost at a shared pixel.
    const auto screen = [&] { return static_cast<QImage*>(f.window->backingStore()->paintDevice())->copy(); };
    const QImage typed = screen();
    f.window->repaint();
    const QImage whole = screen();
    QCOMPARE(typed.size(), whole.size());
    int differing = 0;
    for (int y = 0; y < whole.height(); ++y) {
        for (int x = 0; x < whole.width(); ++x)
            differing += typed.pixel(x, y) != whole.pixel(x, y);
    }
    QCOMPARE(differing, 0);
}

int main(int argc, char* argv[])
{
    // Before anything asks fontconfig for a font.
    QTemporaryDir folder;
    if (const SetUp* setUp = currentSetUp())
        useFonts(*setUp, folder.path());
    QApplication app(argc, argv);
    TestLineFont test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_linefont.moc"
