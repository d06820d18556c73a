// The line font as the machine's fonts allow, in a process that sees only the fonts of one set-up
// (CLAVORIN_FONTS): uming (AR PL UMing), noto (Noto Sans CJK), wqy (WenQuanYi Zen Hei), wqymicro
// (WenQuanYi Micro Hei) or none (no CJK font at all); DejaVu is always there for Latin. Lines stay
// unclipped and typed characters show their colours whatever the fonts, and where no font aligns
// the columns the window says so.

#include "Lines.h"
#include "WindowFixture.h"
#include "lines/LineFont.h"

#include <QFontDatabase>
#include <QLabel>
#include <QScrollBar>

namespace {

struct SetUp {
    QByteArray name;
    QString accept;        // the glob of the CJK font files it has, none for "none"
    QString expectFamily;  // empty: the desktop's fixed-pitch font
    bool expectAligned;
};

const SetUp setUps[] = {
    {"uming", QStringLiteral("/*/uming.ttc"), QStringLiteral("AR PL UMing CN"), true},
    // Its em dash is proportional: the one character out of line.
    {"noto", QStringLiteral("/*/NotoSansCJK-Regular.ttc"), QStringLiteral("Noto Sans Mono CJK SC"), false},
    // Its quotes and dash are half width.
    {"wqy", QStringLiteral("/*/wqy-zenhei.ttc"), QStringLiteral("WenQuanYi Zen Hei Mono"), false},
    {"wqymicro", QStringLiteral("/*/wqy-microhei.ttc"), QStringLiteral("WenQuanYi Micro Hei Mono"), false},
    {"none", QString(), QString(), false},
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
    QString accept = QStringLiteral("<glob>/*/dejavu/*</glob>");
    if (!setUp.accept.isEmpty())
        accept += QStringLiteral("<glob>%1</glob>").arg(setUp.accept);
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
