// The parts that decide a text's encoding, each alone: the byte-order mark, UTF-16/32 without one,
// the UTF-8 judgement, the detector's verdict against the GBK reading; and the folding of
// typographic characters for English.

#include "text/AsciiFolding.h"
#include "text/ByteOrderMark.h"
#include "text/EncodingDetector.h"
#include "text/Utf8Judgement.h"
#include "text/WideEncoding.h"

#include <QStringEncoder>
#include <QtTest>

// Gives bytes written out by hand, or text encoded by Qt, straight to the functions that decide an
// encoding, and compares each answer with the one in the data row; no file or window is involved.
// Encoding::Unknown is the answer where the bytes don't settle the matter. The rows for the
// detector also set s_verdicts, which fakeDetector returns to legacyEncoding, so that its weighing
// against GBK is tested apart from any real detector. The folding test stands by itself, one
// character in and a string out. The metatype declared here lets an Encoding be a column of test
// data.
Q_DECLARE_METATYPE(Encoding)

namespace {

// fromHex skips what is not a hex digit, so rows may group their bytes with spaces.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// The encoder writes no byte-order mark unless asked to, so the UTF-16 and UTF-32 rows really come
// without one. Names beyond Qt's built-in converters, such as GBK and Big5, need a Qt with ICU
// support.
QByteArray in(const char* codec, const QString& text)
{
    QStringEncoder encoder(codec);
    return encoder.encode(text);
}

// A detector that says what the test wants.
QList<DetectorVerdict> s_verdicts;
// The bytes are ignored. A detector gets no other argument, so what a row wants it to say has to
// come through the static list.
QList<DetectorVerdict> fakeDetector(QByteArrayView)
{
    return s_verdicts;
}

}  // namespace

class TestEncoding : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void byteOrderMark_data();
    void byteOrderMark();
    void wideEncoding_data();
    void wideEncoding();
    void utf8Judgement_data();
    void utf8Judgement();
    void chineseWideEncoding_data();
    void chineseWideEncoding();
    void detectorAgainstGbk_data();
    void detectorAgainstGbk();
    void asciiFolding_data();
    void asciiFolding();
};

void TestEncoding::byteOrderMark_data()
{
    QTest::addColumn<QByteArray>("head");
    // True when the head is the whole file, so that waiting for more bytes is pointless.
    QTest::addColumn<bool>("atEnd");
    // False where the function returns no value because more bytes could change the answer; the
    // two columns after it are then not looked at.
    QTest::addColumn<bool>("decided");
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<int>("length");

    QTest::newRow("UTF-8") << hex("efbbbf61") << false << true << Encoding::Utf8 << 3;
    // The first two bytes also begin the UTF-32LE mark; the third, 61, rules that out.
    QTest::newRow("UTF-16LE") << hex("fffe6100") << false << true << Encoding::Utf16LE << 2;
    QTest::newRow("UTF-16BE") << hex("feff0061") << false << true << Encoding::Utf16BE << 2;
    QTest::newRow("UTF-32LE, not UTF-16LE and a NUL") << hex("fffe0000") << false << true << Encoding::Utf32LE << 4;
    QTest::newRow("UTF-32BE") << hex("0000feff") << false << true << Encoding::Utf32BE << 4;
    // Being sure that there is no mark is a decision too: a value with Unknown and length 0, not
    // an empty optional.
    QTest::newRow("none") << hex("61626364") << false << true << Encoding::Unknown << 0;
    QTest::newRow("part of a UTF-8 mark: wait") << hex("efbb") << false << false << Encoding::Unknown << 0;
    QTest::newRow("UTF-16LE or UTF-32LE: wait") << hex("fffe00") << false << false << Encoding::Unknown << 0;
    QTest::newRow("a file of the UTF-16LE mark and a NUL") << hex("fffe00") << true << true << Encoding::Utf16LE << 2;
    QTest::newRow("an empty file") << QByteArray() << true << true << Encoding::Unknown << 0;
    QTest::newRow("a file of part of a mark") << hex("efbb") << true << true << Encoding::Unknown << 0;
}

void TestEncoding::byteOrderMark()
{
    QFETCH(QByteArray, head);
    QFETCH(bool, atEnd);
    QFETCH(bool, decided);
    // The leading :: is needed, as the test method of the same name hides the function.
    const std::optional<ByteOrderMark> mark = ::byteOrderMark(head, atEnd);
    QCOMPARE(mark.has_value(), decided);
    if (mark) {
        QTEST(mark->encoding, "encoding");
        // QTEST fetches the expected value as the type of the actual one, so the length has to be
        // an int like its column.
        QTEST(int(mark->length), "length");
    }
}

void TestEncoding::wideEncoding_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<bool>("atEnd");
    QTest::addColumn<Encoding>("encoding");

    const QString chinese = QStringLiteral("春眠不觉晓，处处闻啼鸟。\n");
    const QString english = QStringLiteral("The quick brown fox.\n");
    // The line break holds the only NUL byte of this text: 0A 00 here, 00 0A in the big-endian row
    // below.
    QTest::newRow("UTF-16LE, Chinese with a line break") << in("UTF-16LE", chinese) << true << Encoding::Utf16LE;
    QTest::newRow("UTF-16BE, Chinese with a line break") << in("UTF-16BE", chinese) << true << Encoding::Utf16BE;
    QTest::newRow("UTF-16LE, English") << in("UTF-16LE", english) << true << Encoding::Utf16LE;
    QTest::newRow("UTF-16BE, English") << in("UTF-16BE", english) << true << Encoding::Utf16BE;
    QTest::newRow("UTF-16LE with an emoji") << in("UTF-16LE", QStringLiteral("a😀b\n")) << true << Encoding::Utf16LE;
    // No line break is needed here: each character has two NUL bytes of its own, as in 2D 4E 00 00
    // for 中.
    QTest::newRow("UTF-32LE, Chinese only") << in("UTF-32LE", QStringLiteral("中文")) << true << Encoding::Utf32LE;
    QTest::newRow("UTF-32BE, English") << in("UTF-32BE", english) << true << Encoding::Utf32BE;
    // Nine bytes are two characters and the first byte of a third. With atEnd false the odd byte
    // is a character still arriving, not a fault.
    QTest::newRow("UTF-32LE, the head ending inside a character")
        << in("UTF-32LE", english).left(9) << false << Encoding::Utf32LE;
    // Without a NUL byte there is no telling UTF-16 Chinese from GBK.
    QTest::newRow("UTF-16LE, Chinese without a line break")
        << in("UTF-16LE", QStringLiteral("春眠不觉晓")) << true << Encoding::Unknown;
    QTest::newRow("GBK") << in("GBK", chinese) << true << Encoding::Unknown;
    // The length is passed because the NUL would otherwise end the string. Three bytes can't be
    // whole UTF-16 units.
    QTest::newRow("a NUL byte in ASCII, odd length") << QByteArray("a\0b", 3) << true << Encoding::Unknown;
    // The length, 34, is even and so doesn't rule out UTF-16. Read as UTF-16LE, "Th" is the
    // ideograph U+6854 and "k" with the NUL is the letter k, yet a single NUL must not be enough.
    QTest::newRow("a NUL byte in English text")
        << QByteArray("The quick\0 brown fox jumps over.\r\n", 34) << true << Encoding::Unknown;
    // Read as UTF-16LE: a, NUL, b; a NUL character is no text.
    QTest::newRow("a NUL character is no text") << QByteArray("a\0\0\0b\0", 6) << true << Encoding::Unknown;
    // Read as UTF-16LE the first unit is a lone surrogate; as UTF-16BE the text is "Ø愀".
    QTest::newRow("a reading with a lone surrogate doesn't hold") << hex("00d8 6100") << true << Encoding::Utf16BE;
}

void TestEncoding::wideEncoding()
{
    QFETCH(QByteArray, head);
    QFETCH(bool, atEnd);
    QTEST(::wideEncoding(head, atEnd), "encoding");
}

void TestEncoding::utf8Judgement_data()
{
    QTest::addColumn<QByteArray>("stretch");
    // Bytes that belong to no valid UTF-8 sequence, as countUtf8 counts them.
    QTest::addColumn<int>("strayBytes");
    QTest::addColumn<bool>("utf8");

    const QByteArray poem = QStringLiteral("春眠不觉晓，处处闻啼鸟。").toUtf8();
    QTest::newRow("valid") << poem << 0 << true;
    QTest::newRow("one valid sequence") << QByteArray("é") << 0 << true;
    QTest::newRow("a stray byte among many characters") << poem + "\xff" + poem << 1 << true;
    // The first two of the three bytes of 春, then a new lead byte: both count as stray, and the
    // twelve whole characters after them outweigh them.
    QTest::newRow("a sequence broken by the next lead byte: two stray bytes") << poem.left(2) + poem << 2 << true;
    // A stretch may end in the middle of a character, so the same two bytes at its end count as
    // nothing.
    QTest::newRow("a sequence cut at the end doesn't count") << poem + poem.left(2) << 0 << true;
    // The apostrophe is the one valid sequence, and it tips the verdict: the next row lacks it and
    // fails. The literal is in two parts because the "e" would otherwise be read as another digit
    // of the hex escape.
    QTest::newRow("a Latin-1 byte alone among ASCII, one character") << QByteArray("It’s Fianc\xe9"
                                                                                   "e")
                                                                     << 1 << true;
    QTest::newRow("a Latin-1 byte alone, no character") << QByteArray("Fianc\xe9"
                                                                      "e")
                                                        << 1 << false;
    // Twelve characters make 24 bytes, and 19 of them are stray.
    QTest::newRow("GBK") << in("GBK", QStringLiteral("春眠不觉晓，处处闻啼鸟。")) << 19 << false;
    // One stray byte, as in the Latin-1 row that passes, but here the verdict is no: the number of
    // stray bytes alone doesn't decide.
    QTest::newRow("GBK, two of three characters valid sequences") << in("GBK", QStringLiteral("目錄：")) << 1 << false;
    QTest::newRow("GBK, five of six characters valid sequences")
        << in("GBK", QStringLiteral("台扫得干干净")) << 2 << false;
    // Two whole characters stand against two stray bytes, where twelve were enough above.
    QTest::newRow("a stray byte beside others needs many characters") << poem.left(6) + "\xff\xfe" << 2 << false;
}

void TestEncoding::utf8Judgement()
{
    QFETCH(QByteArray, stretch);
    QTEST(int(countUtf8(stretch).strayBytes), "strayBytes");
    QTEST(isMostlyUtf8(stretch), "utf8");
}

void TestEncoding::chineseWideEncoding_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<Encoding>("encoding");

    // Has a comma and two full stops, the marks whose absence gives the Shift-JIS row away.
    const QString chinese = QStringLiteral("这是一段没有换行的中文，也没有英文字母。读出来应该是汉字。");
    QTest::newRow("UTF-16BE") << in("UTF-16BE", chinese) << Encoding::Utf16BE;
    QTest::newRow("UTF-16LE") << in("UTF-16LE", chinese) << Encoding::Utf16LE;
    // GBK's two-byte characters pair up just as UTF-16 units do, so an even length tells nothing
    // here.
    QTest::newRow("GBK") << in("GBK", chinese) << Encoding::Unknown;
    QTest::newRow("GB18030") << in("GB18030", chinese) << Encoding::Unknown;
    // Its kana and kanji read as ideographs from U+8140 up, with no Chinese comma or stop.
    QTest::newRow("Shift-JIS") << in("Shift_JIS", QStringLiteral("日本語のテキストです。ひらがなとカタカナと漢字。"))
                               << Encoding::Unknown;
    QTest::newRow("Big5") << in("Big5", QStringLiteral("繁體中文測試：這是一段用來測試的文字。")) << Encoding::Unknown;
    // Pairs of ASCII letters read as ideographs ("ab" is U+6162).
    QTest::newRow("English") << QByteArray("the quick brown fox jumps over the lazy dog, twice.") << Encoding::Unknown;
    // Five characters, ten bytes: even with a comma and a full stop this is too little evidence.
    QTest::newRow("too short to tell") << in("UTF-16BE", QStringLiteral("中文，好。")) << Encoding::Unknown;
}

void TestEncoding::chineseWideEncoding()
{
    QFETCH(QByteArray, head);
    // Each row is a whole text, so the head is always passed as complete.
    QTEST(::chineseWideEncoding(head, true), "encoding");
}

void TestEncoding::detectorAgainstGbk_data()
{
    QTest::addColumn<QByteArray>("stretch");
    // A flat list in the detector's order: {w1250, 50, w1252, 40} is Windows-1250 at 50, then
    // Windows-1252 at 40.
    QTest::addColumn<QList<int>>("verdicts");  // encoding, confidence, ...
    QTest::addColumn<Encoding>("encoding");

    const QByteArray latin = in("windows-1252", QStringLiteral("“Hello,” she said. It’s a café — naïve."));
    const QByteArray gbk = in("GBK", QStringLiteral("春眠不觉晓，处处闻啼鸟。夜来风雨声，花落知多少。"));
    const QByteArray big5 = in("Big5", QStringLiteral("繁體中文測試：這是一段用來測試編碼偵測的文字。"));
    const QByteArray polish =
        in("windows-1250", QStringLiteral("Wczoraj pojechałem do Krakowa, dziś jestem w Gdańsku."));
    const QByteArray russian = in("windows-1251", QStringLiteral("Вчера я ездил в Москву, а сегодня я снова дома."));
    const int w1252 = int(Encoding::Windows1252);
    const int w1250 = int(Encoding::Windows1250);
    const int i88592 = int(Encoding::Iso8859_2);
    const int w1251 = int(Encoding::Windows1251);
    const int koi8 = int(Encoding::Koi8R);
    const int b5 = int(Encoding::Big5);
    const int gb = int(Encoding::Gb18030);
    // The bytes are Windows-1252, but without a verdict nothing speaks against GBK, and GB18030 is
    // the answer to fall back on.
    QTest::newRow("no verdict: GBK") << latin << QList<int>{} << Encoding::Gb18030;
    QTest::newRow("Windows-1252, confident, GBK's reading worse")
        << latin << QList<int>{w1252, 60} << Encoding::Windows1252;
    // The same bytes as above: 60 is enough for them, 9 is not.
    QTest::newRow("Windows-1252, not confident enough") << latin << QList<int>{w1252, 9} << Encoding::Gb18030;
    QTest::newRow("Windows-1250, a Polish text") << polish << QList<int>{w1250, 50, w1252, 40} << Encoding::Windows1250;
    // The detector first, of readings alike (no byte of it differs between the two).
    QTest::newRow("ISO-8859-2 and Windows-1250 alike: the detector's first")
        << in("ISO-8859-2", QStringLiteral("Příliš žluťoučký kůň úpěl.")) << QList<int>{i88592, 30, w1250, 30}
        << Encoding::Iso8859_2;
    QTest::newRow("Windows-1251, a Russian text") << russian << QList<int>{w1251, 30} << Encoding::Windows1251;
    // Six characters, twelve bytes: even a confidence of 81 doesn't carry so short a text.
    QTest::newRow("KOI8-R, a short GBK text: too few bytes for Cyrillic")
        << in("GBK", QStringLiteral("台扫得干干净")) << QList<int>{koi8, 81, gb, 10} << Encoding::Gb18030;
    // The four-byte characters are 95 32 82 36 and 8139ee39, each with an ASCII digit as its
    // second and fourth byte. Such a reading holds against a confidence of 90.
    QTest::newRow("Windows-1252, GB18030 with four-byte characters")
        << hex("48656c6c6f20 95328236 20776f726c6420 8139ee39 20616761696e21") << QList<int>{w1252, 90}
        << Encoding::Gb18030;
    QTest::newRow("Windows-1252, a lone byte that makes a GBK character, unsure")
        << in("GBK", QStringLiteral("與 --host")) << QList<int>{w1252, 37} << Encoding::Gb18030;
    // The bytes are those of the row above; only the confidence differs, so the limit lies above
    // 37 and no higher than 40.
    QTest::newRow("Windows-1252, a lone byte that makes a GBK character, sure")
        << in("GBK", QStringLiteral("與 --host")) << QList<int>{w1252, 40} << Encoding::Windows1252;
    // Confidence alone doesn't win: at 98 the verdict still loses, because the text reads worse as
    // Windows-1252.
    QTest::newRow("Windows-1252 for GBK text: its reading worse") << gbk << QList<int>{w1252, 98} << Encoding::Gb18030;
    QTest::newRow("Big5, confident") << big5 << QList<int>{b5, 70, gb, 10} << Encoding::Big5;
    // 59 is far ahead of 10 and still loses, while in the last row a lead of 10 is enough: being
    // ahead of GBK is not the only condition.
    QTest::newRow("Big5, not confident enough") << big5 << QList<int>{b5, 59, gb, 10} << Encoding::Gb18030;
    // Both read the GBK text without a fault: the detector's confidences alone decide, by the margin.
    QTest::newRow("Big5 short of GBK's score by the margin") << gbk << QList<int>{b5, 69, gb, 60} << Encoding::Gb18030;
    // The margin is 10: 70 against 60 just reaches it, 69 in the row above is one short.
    QTest::newRow("Big5 ahead of GBK's score by the margin") << gbk << QList<int>{b5, 70, gb, 60} << Encoding::Big5;
}

void TestEncoding::detectorAgainstGbk()
{
    QFETCH(QByteArray, stretch);
    QFETCH(QList<int>, verdicts);
    // The list is static and would still hold the verdicts of the row before.
    s_verdicts.clear();
    // Takes the list in pairs and keeps their order, which matters where readings are alike. An
    // empty list gives no verdicts.
    for (qsizetype i = 0; i + 1 < verdicts.size(); i += 2)
        s_verdicts.append({Encoding(verdicts[i]), verdicts[i + 1]});
    QTEST(legacyEncoding(stretch, fakeDetector), "encoding");
}

void TestEncoding::asciiFolding_data()
{
    QTest::addColumn<QChar>("c");
    // A string, because one character can become several ("..."), one or none.
    QTest::addColumn<QString>("folded");

    QTest::newRow("left double quote") << QChar(0x201C) << QStringLiteral("\"");
    QTest::newRow("right single quote, the apostrophe") << QChar(0x2019) << QStringLiteral("'");
    QTest::newRow("em dash") << QChar(0x2014) << QStringLiteral("-");
    QTest::newRow("en dash") << QChar(0x2013) << QStringLiteral("-");
    QTest::newRow("ellipsis") << QChar(0x2026) << QStringLiteral("...");
    QTest::newRow("no-break space") << QChar(0x00A0) << QStringLiteral(" ");
    QTest::newRow("narrow no-break space") << QChar(0x202F) << QStringLiteral(" ");
    QTest::newRow("ideographic space") << QChar(0x3000) << QStringLiteral(" ");
    QTest::newRow("e with diaeresis") << QChar(0x00EB) << QStringLiteral("e");
    QTest::newRow("sharp s") << QChar(0x00DF) << QStringLiteral("ss");
    QTest::newRow("AE") << QChar(0x00C6) << QStringLiteral("AE");
    QTest::newRow("fullwidth letter") << QChar(0xFF21) << QStringLiteral("A");
    QTest::newRow("fullwidth digit") << QChar(0xFF19) << QStringLiteral("9");
    // fold sees a single character and not its neighbours, so it can't be what keeps the comma
    // beside a word.
    QTest::newRow("fullwidth comma (English keeps it beside a word)") << QChar(0xFF0C) << QStringLiteral(",");
    // The leading space keeps a whole number apart: "2½" becomes "2 1/2" and not "21/2".
    QTest::newRow("one half") << QChar(0x00BD) << QStringLiteral(" 1/2");
    QTest::newRow("copyright sign") << QChar(0x00A9) << QStringLiteral("(C)");
    QTest::newRow("trade mark sign, by its compatibility form") << QChar(0x2122) << QStringLiteral("TM");
    QTest::newRow("ligature fi") << QChar(0xFB01) << QStringLiteral("fi");
    // Its compatibility form is a degree sign and a C. The whole character goes, rather than
    // leaving a lone C behind.
    QTest::newRow("degree Celsius: nothing, its degree sign is not ASCII") << QChar(0x2103) << QString();
    QTest::newRow("Cyrillic: nothing") << QChar(0x0416) << QString();
    // Unlike the ideographic space and the fullwidth comma above, which do become ASCII.
    QTest::newRow("ideographic full stop stays") << QChar(0x3002) << QStringLiteral("。");
    QTest::newRow("an ideograph stays") << QChar(u'中') << QStringLiteral("中");
    QTest::newRow("Hangul stays") << QChar(0xAC00) << QString(QChar(0xAC00));
}

void TestEncoding::asciiFolding()
{
    QFETCH(QChar, c);
    AsciiFolding folding;
    QTEST(folding.fold(c), "folded");
}

// Nothing here needs a window, so a QCoreApplication is enough and no platform plugin is loaded.
QTEST_GUILESS_MAIN(TestEncoding)
#include "tst_encoding.moc"
