/*
 * Checks the way from a file's bytes to the lines of a practice text: judging the encoding,
 * decoding in pieces, filtering and folding for a mode, and dealing the text into lines. Data
 * tables pair bytes with the expected lines or encoding, and two tests run through thousands of
 * short byte sequences to show that the size of the pieces doesn't change the result. The rest
 * cover how far a file is read, what is reported when it can't be, and how progress and cancelling
 * behave. Files go into one temporary directory shared by the tests, often under the same name, so
 * a test has to write its file just before it loads it.
 */
#include "Files.h"
#include "text/Gb18030.h"
#include "text/PracticeText.h"
#include "text/TextDecoder.h"
#include "text/TextFile.h"

#include <QStringDecoder>
#include <QTemporaryDir>
#include <QtTest>

using PracticeText::Mode;
using Status = TextFile::Result::Status;

// Lets the data tables have a column of this type. It has to stand at global scope, outside the
// unnamed namespace.
Q_DECLARE_METATYPE(PracticeText::Mode)

namespace {

// fromHex() skips what is no hex digit, so the spaces in the tables are there for the reader:
// "d6d0 0d0a" is the four bytes D6 D0 0D 0A.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// The whole decoded text of a file's bytes fed to the decoder `piece` bytes at a time.
QString decodeInPieces(const QByteArray& bytes, qsizetype piece)
{
    // Made without an encoding, so the decoder has to judge it from the bytes. Its state carries
    // over from piece to piece, which is why one decoder reads the whole input.
    TextDecoder decoder;
    QString text;
    // The last piece may be shorter: 7 bytes in pieces of 3 are read as 3, 3 and 1. With no bytes
    // at all the loop does nothing and finish() alone is called.
    for (qsizetype i = 0; i < bytes.size(); i += piece)
        text += decoder.decode(QByteArrayView(bytes).sliced(i, std::min(piece, bytes.size() - i)));
    // A decoder may hold back bytes at the end of a piece, waiting for the rest of a character;
    // finish() tells it that no more will come.
    text += decoder.finish();
    return text;
}

}  // namespace

class TestPracticeText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void characterClasses_data();
    void characterClasses();
    void load_data();
    void load();
    void encodingJudgedFromTheText_data();
    void encodingJudgedFromTheText();
    void decodingDoesNotDependOnChunks_data();
    void decodingDoesNotDependOnChunks();
    void gb18030PiecesEndWhereTheCodecsCharactersEnd();
    void englishSkipsOnlyWhatItDrops();
    void stopsReadingOnceTheGridIsFull();
    void unreadable_data();
    void unreadable();
    void cancel();
    void progressNeverRunsBackwards();
    void examplesFillALargeScreen_data();
    void examplesFillALargeScreen();

private:
    // Returns the path of the written file. With the default name, each call replaces the file of
    // the call before.
    QString write(const QByteArray& bytes, const QString& name = QStringLiteral("text.txt"));
    // The directory and what is in it are removed when the test object goes.
    QTemporaryDir m_dir;
};

// When a check in initTestCase() fails, Qt Test runs none of the test functions. Without the
// directory or the GB18030 codec, they would fail one after another for the same reason.
void TestPracticeText::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(TextDecoder::gb18030Available());
}

QString TestPracticeText::write(const QByteArray& bytes, const QString& name)
{
    return writeFile(m_dir.path(), name, bytes);
}

// The width is 1 for a single-byte character, 2 for one that takes two bytes in GBK and 0 for one
// that neither mode can use. The last two columns say what each mode makes of the character; a
// null QChar means that it is dropped.
void TestPracticeText::characterClasses_data()
{
    QTest::addColumn<QChar>("c");
    QTest::addColumn<int>("width");
    QTest::addColumn<QChar>("english");
    QTest::addColumn<QChar>("chinese");

    QTest::newRow("letter") << QChar(u'a') << 1 << QChar(u'a') << QChar();
    QTest::newRow("tab") << QChar(u'\t') << 1 << QChar(u'\t') << QChar();
    QTest::newRow("space") << QChar(u' ') << 1 << QChar(u' ') << QChar();
    // No one can type a control character: they sat in empty cells and put the typist one behind.
    QTest::newRow("DEL") << QChar(0x7F) << 1 << QChar() << QChar();
    QTest::newRow("escape") << QChar(0x1B) << 1 << QChar() << QChar();
    QTest::newRow("bell") << QChar(0x07) << 1 << QChar() << QChar();
    QTest::newRow("form feed") << QChar(0x0C) << 1 << QChar() << QChar();
    QTest::newRow("NUL") << QChar(0) << 0 << QChar() << QChar();
    QTest::newRow("euro sign: a single byte in code page 936") << QChar(0x20AC) << 1 << QChar(0x20AC) << QChar();
    // filter() looks at one character by itself and drops é in English. That an English text still
    // shows "cafe" for "café" comes from folding, which load() tests.
    QTest::newRow("pinyin letter, two bytes in GBK") << QChar(0xE9) << 2 << QChar() << QChar(0xE9);
    QTest::newRow("ideograph") << QChar(u'中') << 2 << QChar() << QChar(u'中');
    QTest::newRow("fullwidth full stop") << QChar(u'。') << 2 << QChar() << QChar(u'。');
    // The one row here where a character is kept as another: U+3000 turns into U+FF0C, the
    // fullwidth comma.
    QTest::newRow("ideographic space becomes a comma") << QChar(0x3000) << 2 << QChar() << QChar(0xFF0C);
    QTest::newRow("black star, a GBK symbol") << QChar(0x2605) << 2 << QChar() << QChar(0x2605);
    QTest::newRow("replacement character") << QChar(QChar::ReplacementCharacter) << 0 << QChar() << QChar();
    // What GBK can't write shows as nothing or as an empty box, and no one can type it.
    QTest::newRow("no-break space") << QChar(0xA0) << 0 << QChar() << QChar();
    QTest::newRow("zero-width space") << QChar(0x200B) << 0 << QChar() << QChar();
    QTest::newRow("byte-order mark") << QChar(0xFEFF) << 0 << QChar() << QChar();
    QTest::newRow("line separator") << QChar(0x2028) << 0 << QChar() << QChar();
    QTest::newRow("paragraph separator") << QChar(0x2029) << 0 << QChar() << QChar();
    QTest::newRow("Hangul syllable") << QChar(0xAC00) << 0 << QChar() << QChar();
    QTest::newRow("white smiling face") << QChar(0x263A) << 0 << QChar() << QChar();
    QTest::newRow("CJK extension A, four bytes in GB18030") << QChar(0x3400) << 0 << QChar() << QChar();
    QTest::newRow("private use, though GBK writes it") << QChar(0xE000) << 0 << QChar() << QChar();
    // A character outside the BMP reaches filter() as two halves, one QChar each. Both have to be
    // dropped, or half a character would be left in the line.
    QTest::newRow("high surrogate") << QChar(0xD83D) << 0 << QChar() << QChar();
    QTest::newRow("low surrogate") << QChar(0xDE00) << 0 << QChar() << QChar();
}

void TestPracticeText::characterClasses()
{
    QFETCH(QChar, c);
    QTEST(PracticeText::characterWidth(c), "width");
    QTEST(PracticeText::filter(Mode::English, c), "english");
    QTEST(PracticeText::filter(Mode::Chinese, c), "chinese");
}

// width is the number of characters in a line and pairs the number of lines that fit, so a row can
// show at most width * pairs characters. An empty list of lines means that the load has to end
// with NoUsableText.
void TestPracticeText::load_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("pairs");
    QTest::addColumn<QStringList>("lines");  // none: "没有可用的文本！"

    const Mode en = Mode::English;
    const Mode zh = Mode::Chinese;
    // Builds the expected lines from UTF-16 literals, which keeps the rows below short.
    const auto L = [](std::initializer_list<const char16_t*> lines) {
        QStringList list;
        for (const char16_t* line : lines)
            list << QString::fromUtf16(line);
        return list;
    };

    QTest::newRow("en: lines joined by one space, CR LF")
        << QByteArray("ab\r\ncd\r\n") << en << 20 << 5 << L({u"ab cd"});
    QTest::newRow("en: LF ends a line") << QByteArray("ab\ncd\n") << en << 20 << 5 << L({u"ab cd"});
    QTest::newRow("en: CR ends a line") << QByteArray("ab\rcd") << en << 20 << 5 << L({u"ab cd"});
    // Four breaks in three forms: CR, CR LF, LF, then CR and CR LF in a row. The last two make two
    // spaces, so a CR LF counts as one break and a CR before it as another.
    QTest::newRow("en: CR, CR LF, LF mixed")
        << QByteArray("a\rb\r\nc\nd\r\r\ne") << en << 20 << 5 << L({u"a b c d  e"});
    QTest::newRow("en: a blank line adds a space") << QByteArray("ab\r\n\r\ncd") << en << 20 << 5 << L({u"ab  cd"});
    QTest::newRow("en: spaces at the end of a line stay") << QByteArray("ab  \ncd") << en << 20 << 5 << L({u"ab   cd"});
    QTest::newRow("en: text trimmed at both ends") << QByteArray("   ab \n\n\n") << en << 20 << 5 << L({u"ab"});
    // Cut first, then trimmed: the pieces of five are "abcd ", "efghi" and "j", and the first
    // loses its space. Trimming doesn't pull the next character forward into the free cell.
    QTest::newRow("en: cut every W, spaces at a cut trimmed")
        << QByteArray("abcd efghij") << en << 5 << 5 << L({u"abcd", u"efghi", u"j"});
    // Pieces of two: "ab", two spaces, two spaces, " c" and "d". The two pieces of spaces are
    // trimmed to empty lines, which stay in their places.
    QTest::newRow("en: a cut of spaces only is an empty line")
        << QByteArray("ab     cd") << en << 2 << 9 << L({u"ab", u"", u"", u"c", u"d"});
    QTest::newRow("en: tab is a single-byte character") << QByteArray("a\tb") << en << 20 << 5 << L({u"a\tb"});
    // The pieces are "abc", tab; "def", tab; and " gh". The tabs at the ends stay, while the space
    // before "gh" goes.
    QTest::newRow("en: a tab at a cut stays, only spaces are trimmed")
        << QByteArray("abc\tdef\t gh") << en << 4 << 5 << L({u"abc\t", u"def\t", u"gh"});
    // The size is given, because QByteArray would otherwise take the literal to end at its NUL.
    QTest::newRow("en: NUL dropped") << QByteArray("a\0b", 3) << en << 20 << 5 << L({u"ab"});
    QTest::newRow("en: Chinese dropped") << QByteArray("a中b") << en << 20 << 5 << L({u"ab"});
    QTest::newRow("en: euro sign of a GBK file kept") << hex("61 80 62") << en << 20 << 5 << L({u"a€b"});
    // Here the euro sign is written as the pair A2 E3, not as the single byte 80. The four bytes
    // 81 39 EE 39 are one character, which English drops whole.
    QTest::newRow("en: euro sign of a GB18030 file kept") << hex("61 a2e3 62 8139ee39") << en << 20 << 5 << L({u"a€b"});
    // The second and fourth bytes of these sequences are ASCII digits: 81 39 EE 39 has two bytes
    // 39, which is "9". Skipping the lead bytes alone would leave such digits in the text.
    QTest::newRow("en: no stray digits from GB18030 four-byte sequences")
        << hex("61 8139ee39 62 9439fc36 63") << en << 20 << 5 << L({u"abc"});
    QTest::newRow("en: what GBK can't write, in UTF-8; a no-break space is a space")
        << QByteArray("a\u00a0b\u200bc\ufeffd") << en << 20 << 5 << L({u"a bcd"});
    QTest::newRow("en: line and paragraph separators and NEL end a line")
        << QByteArray("first line\u2028second line\u2029third\u0085end") << en << 60 << 5
        << L({u"first line second line third end"});
    QTest::newRow("en: typographic punctuation and accents folded to what a typist types")
        << QByteArray("“Don’t stop”—she said… It’s 5\u202Fkm – naïve café.") << en << 60 << 5
        << L({u"\"Don't stop\"-she said... It's 5 km - naive cafe."});
    QTest::newRow("en: Latin letters of other languages") << QByteArray("Æsop’s Œuvre, Straße, Łódź, Ørsted") << en
                                                          << 60 << 5 << L({u"AEsop's OEuvre, Strasse, Lodz, Orsted"});
    // A1 B0 and A1 B1 are the double quotes around "Hi", A1 A1 is the ideographic space and A1 AE
    // the opening single quote. In English that space becomes an ordinary one, not the comma that
    // Chinese makes of it.
    QTest::newRow("en: curly quotes of a GBK file")
        << hex("a1b0 4869 a1b1 a1a1 a1ae 61") << en << 20 << 5 << L({u"\"Hi\" 'a"});
    QTest::newRow("en: Chinese punctuation is not folded")
        << QByteArray("中文，中文。「引」") << en << 20 << 5 << QStringList();
    // Fullwidth punctuation is folded when it stands beside what is kept: the full stop after
    // "items" and the exclamation mark and brackets after "dollars" all touch letters or each
    // other.
    QTest::newRow("en: fullwidth letters, digits and the punctuation beside them folded")
        << QByteArray("Order ＡＢＣ has １２３ items． Model Ｘ９００ costs ５０ dollars！（ＯＫ）") << en << 80 << 5
        << L({u"Order ABC has 123 items. Model X900 costs 50 dollars!(OK)"});
    // The first exclamation mark follows an ideograph and is dropped; the comma follows B and is
    // folded. The brackets at the end enclose an ideograph and go with it.
    QTest::newRow("en: fullwidth punctuation among Chinese dropped")
        << QByteArray("中文！ＡＢ，中文。（中）") << en << 20 << 5 << L({u"AB,"});
    // Looking back is not enough: the dollar sign, the bracket and the plus sign are kept for the
    // sake of the number or letter after them. The colon after the ideographs is dropped.
    QTest::newRow("en: fullwidth signs and brackets before a number or word folded")
        << QByteArray("价格：＄５０，（ａ）＋１") << en << 20 << 5 << L({u"$50,(a)+1"});
    // Curly quotes are folded wherever they stand, so two straight quotes remain and the result is
    // not empty, although the row has no English word.
    QTest::newRow("en: Chinese with fullwidth punctuation: nothing")
        << QByteArray("你好！“中文”：（一）、二。") << en << 20 << 5 << L({u"\"\""});
    // A folded ½ brings a space before it. At the start of the text that space is trimmed; after
    // "now," it joins the space already there, hence two in the expected line.
    QTest::newRow("en: symbols as ICU writes them in ASCII")
        << QByteArray("½ now, ½ on delivery © ® ™ → ﬁne № 5") << en << 80 << 5
        << L({u"1/2 now,  1/2 on delivery (C) (R) TM -> fine No 5"});
    QTest::newRow("en: symbols ICU leaves outside ASCII dropped, the euro sign kept")
        << QByteArray("5℃ 3µm £2 €4 ①") << en << 40 << 5 << L({u"5 3m 2 €4 1"});
    QTest::newRow("en: form feed and vertical tab end a line")
        << QByteArray("page one\fpage two\vend") << en << 40 << 5 << L({u"page one page two end"});
    // CR LF, form feed and CR LF are three breaks, so three spaces stand between the words.
    QTest::newRow("en: a page break of an RFC")
        << QByteArray("end.\r\n\f\r\nRFC") << en << 40 << 5 << L({u"end.   RFC"});
    QTest::newRow("en: backspace takes back the character before it (overstrike)")
        << QByteArray("N\bNA\bAM\bME\bE _\bb_\bo_\bl_\bd") << en << 40 << 5 << L({u"NAME bold"});
    // The backspace must take back the ideograph although English drops it. If the ideograph were
    // dropped first, the backspace would take the a, and "b" alone would be left.
    QTest::newRow("en: backspace after a character English drops")
        << QByteArray("a中\bb") << en << 40 << 5 << L({u"ab"});
    // The backspace doesn't reach back over the line break: neither the b nor the space made of
    // the break is lost.
    QTest::newRow("en: backspace at the start of a line takes nothing")
        << QByteArray("ab\n\bcd") << en << 40 << 5 << L({u"ab cd"});
    // The literal is split because a hex escape takes in each hex digit that follows: "\x07b"
    // would be the one character 7B. ESC is dropped by itself, so the "[1m" after it stays as
    // ordinary text.
    QTest::newRow("en: other control characters dropped") << QByteArray("a\x07"
                                                                        "b\x1b[1mc\x7f\x01"
                                                                        "d\u009be")
                                                          << en << 40 << 5 << L({u"ab[1mcde"});
    QTest::newRow("en: tab kept") << QByteArray("a\tb") << en << 40 << 5 << L({u"a\tb"});
    // Two lines of three hold six characters; the other four are not shown.
    QTest::newRow("en: longer than the grid") << QByteArray("abcdefghij") << en << 3 << 2 << L({u"abc", u"def"});
    QTest::newRow("en: Chinese only") << QByteArray("中文\n") << en << 20 << 5 << QStringList();
    QTest::newRow("en: spaces only") << QByteArray("   \n  \n") << en << 20 << 5 << QStringList();
    QTest::newRow("en: empty file") << QByteArray() << en << 20 << 5 << QStringList();
    // After the mark FF FE each character has two bytes, low byte first, so 0D00 0A00 is a CR LF
    // and becomes a single space.
    QTest::newRow("en: UTF-16LE with mark") << hex("fffe 6100 0d00 0a00 6200") << en << 20 << 5 << L({u"a b"});

    QTest::newRow("zh: GBK") << hex("d6d0 cec4") << zh << 20 << 5 << L({u"中文"});
    QTest::newRow("zh: GBK, ASCII dropped, fullwidth punctuation kept")
        << QByteArray("ab ") + hex("d6d0") + QByteArray(", .") + hex("a1a3") << zh << 20 << 5 << L({u"中。"});
    QTest::newRow("zh: ideographic space becomes a fullwidth comma")
        << hex("d6d0 a1a1 cec4") << zh << 20 << 5 << L({u"中，文"});
    // In Chinese a line break leaves nothing behind, as no space can be typed there; CR LF, LF and
    // CR are treated alike.
    QTest::newRow("zh: lines run together")
        << hex("d6d0 0d0a cec4 0a c4e3 0d bac3") << zh << 20 << 5 << L({u"中文你好"});
    QTest::newRow("zh: cut every W") << hex("d6d0 cec4 c4e3 bac3 b2e2") << zh << 2 << 5 << L({u"中文", u"你好", u"测"});
    QTest::newRow("zh: ASCII only") << QByteArray("abc, def.\r\n") << zh << 20 << 5 << QStringList();
    QTest::newRow("zh: UTF-8") << QByteArray("中文") << zh << 20 << 5 << L({u"中文"});
    QTest::newRow("zh: UTF-8 with mark") << hex("efbbbf e4b8ad e69687") << zh << 20 << 5 << L({u"中文"});
    QTest::newRow("zh: UTF-16LE with mark") << hex("fffe 2d4e 0d00 0a00 8765") << zh << 20 << 5 << L({u"中文"});
    QTest::newRow("zh: UTF-16BE with mark") << hex("feff 4e2d 6587") << zh << 20 << 5 << L({u"中文"});
    // The lone 87 at the end is half a UTF-16 unit and makes no character.
    QTest::newRow("zh: UTF-16 odd last byte dropped") << hex("fffe 2d4e 87") << zh << 20 << 5 << L({u"中"});
    // FF begins no character, and 81 30 is a four-byte sequence broken off by the 80. Whatever
    // ASCII digit or euro sign comes out of the remains, Chinese drops it, and CE C4 after them is
    // read correctly.
    QTest::newRow("zh: invalid GBK bytes dropped") << hex("d6d0 ff 8130 80 cec4") << zh << 20 << 5 << L({u"中文"});
    QTest::newRow("zh: truncated GBK character at the end") << hex("d6d0 cec4 c4") << zh << 20 << 5 << L({u"中文"});
    QTest::newRow("zh: truncated UTF-8 character at the end") << hex("e4b8ad e696") << zh << 20 << 5 << L({u"中"});
    QTest::newRow("zh: outside the BMP dropped") << QByteArray("中😀文") << zh << 20 << 5 << L({u"中文"});
    QTest::newRow("zh: replacement character never shown")
        << QByteArray("中\xef\xbf\xbd文") << zh << 20 << 5 << L({u"中文"});
    QTest::newRow("zh: only a mark") << hex("efbbbf") << zh << 20 << 5 << QStringList();
    // The first mark belongs to the file. The second is decoded as U+FEFF, inside the text, and it
    // takes the filter to remove it.
    QTest::newRow("zh: byte-order mark where two files were joined")
        << hex("efbbbf e4b8ad efbbbf e69687") << zh << 20 << 5 << L({u"中文"});
    QTest::newRow("zh: no-break and zero-width spaces from a web page")
        << QByteArray("中\u00a0文\u200b字") << zh << 20 << 5 << L({u"中文字"});
    QTest::newRow("zh: line and paragraph separators, and NEL, run the lines together")
        << QByteArray("中\u2028文\u2029字\u0085句") << zh << 20 << 5 << L({u"中文字句"});
    QTest::newRow("zh: fullwidth letters and digits kept")
        << QByteArray("第３章ＡＢ") << zh << 20 << 5 << L({u"第３章ＡＢ"});
    QTest::newRow("zh: Hangul and signs GBK lacks dropped, its symbols kept")
        << QByteArray("中한☺文★") << zh << 20 << 5 << L({u"中文★"});
    QTest::newRow("zh: control characters dropped, a form feed runs the lines together")
        << QByteArray("中\f文\x07字\x1b\x7f") << zh << 20 << 5 << L({u"中文字"});
    QTest::newRow("zh: overstruck Chinese") << QByteArray("中\b中文") << zh << 20 << 5 << L({u"中文"});
    QTest::newRow("zh: typographic punctuation unchanged")
        << QByteArray("“中文”——…") << zh << 20 << 5 << L({u"“中文”——…"});
    // Between the three ideographs stand two four-byte sequences, and a euro sign, A2 E3, ends the
    // text. Each sequence has to be skipped as a whole for the pairs after it to stay in step.
    QTest::newRow("zh: GB18030 four-byte sequences dropped, the rest kept")
        << hex("d6d0 8139ee39 cec4 9439fc36 d7d6 a2e3") << zh << 20 << 5 << L({u"中文字"});
}

// Loads with the limit the grid would give, such as 20 * 5 = 100 characters, and deals the result
// into lines. A limit of -1 reads the whole file; deal() then has to cut off what doesn't fit.
void TestPracticeText::load()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Mode, mode);
    QFETCH(int, width);
    QFETCH(int, pairs);
    QFETCH(QStringList, lines);

    const TextFile::Result result = TextFile::load(write(bytes), mode, qsizetype(width) * pairs);
    if (lines.isEmpty()) {
        QCOMPARE(result.status, Status::NoUsableText);
        return;
    }
    QCOMPARE(result.status, Status::Loaded);
    QCOMPARE(PracticeText::deal(result.text, width, pairs), lines);
    // Reading everything gives the same lines: the limit only saves work.
    const TextFile::Result all = TextFile::load(write(bytes), mode, -1);
    QCOMPARE(PracticeText::deal(all.text, width, pairs), lines);
}

// Each row gives bytes, the encoding that must be recognised, the number of bytes that belong to
// no character and the text that must come out. Several rows put the telling bytes late or make
// them few, since those are the cases in which a guess from the beginning goes wrong.
void TestPracticeText::encodingJudgedFromTheText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TextDecoder::Encoding>("encoding");
    QTest::addColumn<qint64>("skipped");  // bytes dropped, when the whole file is read
    QTest::addColumn<QString>("text");    // the decoded text, less what decodes to nothing

    const QString poem = QStringLiteral("春眠不觉晓，处处闻啼鸟。夜来风雨声，花落知多少。");
    const QString traditional = QStringLiteral("繁體中文測試：這是一段用來測試編碼偵測的文字，內容包括常用的漢字與標點"
                                               "符號。我們希望程式能夠正確地讀出這些字，而不是一堆亂碼。");
    const QString japanese = QStringLiteral("日本語のテキストです。これは文字コードの判定を試すための文章で、ひらがなと"
                                            "カタカナと漢字が混ざっています。正しく読めるでしょうか。");
    const QString korean = QStringLiteral("한국어 문장입니다. 이 글은 인코딩 판별을 시험하기 위한 것으로, 한글과 "
                                          "띄어쓰기가 들어 있습니다. 잘 읽히기를 바랍니다.");
    const QString latin = QStringLiteral("“Hello,” she said. It’s a café — naïve, isn’t it? Fiancée… Größe.\r\n");
    const QString polish =
        QStringLiteral("Wczoraj pojechałem do Krakowa, a dzisiaj jestem w Gdańsku. Jutro wrócę do "
                       "domu i będę odpoczywał, bo jeża ośm razy widziałem w ogrodzie i jest śliczny.");
    const QString czech = QStringLiteral("Včera jsem jel do Prahy a dnes jsem doma. Zítra pojedu znovu do práce, budu "
                                         "číst knihy a večer uvařím polévku. Žluťoučký kůň se pase na louce.");
    const QString russian = QStringLiteral("Вчера я ездил в Москву, а сегодня я дома. Завтра снова поеду на работу и "
                                           "буду читать книги, которые купил на прошлой неделе в большом магазине.");
    const QString turkish = QStringLiteral("Dün İstanbul'a gittim ve bugün evdeyim. Yarın tekrar işe gideceğim, "
                                           "akşam kitap okuyacağım ve çay içeceğim. Şehirde hava çok güzeldi.");
    const QString chineseOnly = QStringLiteral("这是一段没有标记的中文文本，它既没有换行，也没有任何英文字母或数字。"
                                               "读的人应该能够看到正确的汉字，而不是乱码和奇怪的符号。");
    // encode() returns an object that does its work later and refers to the encoder. Turning it
    // into a QByteArray here finishes the work while the encoder still exists.
    const auto in = [](const char* codec, const QString& text) {
        QStringEncoder encoder(codec);
        return QByteArray(encoder.encode(text));
    };
    const QByteArray utf8 = poem.toUtf8();
    using E = TextDecoder::Encoding;
    const qint64 none = 0;

    // FF occurs in no valid UTF-8 sequence, so wherever it is put in, it counts as exactly one
    // skipped byte.
    const QByteArray stray("\xff");
    // Ten bytes a thousand times: 10000 bytes of plain ASCII, which look the same in UTF-8, GBK
    // and the Windows code pages.
    const QByteArray english = QByteArray("The poem:\n").repeated(1000);
    // Three bytes are the first character of the poem, so the stray byte lies between two
    // characters and harms neither.
    QTest::newRow("UTF-8, a stray byte early") << utf8.left(3) + stray + utf8.mid(3) << E::Utf8 << qint64(1) << poem;
    QTest::newRow("UTF-8, a stray byte late") << utf8 + stray << E::Utf8 << qint64(1) << poem;
    // 80 is a byte for the middle or end of a sequence, so without a lead byte both are skipped.
    // The 0A after them is an ordinary line feed and stays in the text.
    QTest::newRow("UTF-8, stray bytes where two files were joined")
        << utf8 + QByteArray::fromHex("80800a") + utf8 << E::Utf8 << qint64(2) << poem + u'\n' + poem;
    // Four bytes are one whole character and the lead byte of the next: the character is kept and
    // one byte skipped.
    QTest::newRow("UTF-8, cut in the middle of a character")
        << utf8 + utf8.left(4) << E::Utf8 << qint64(1) << poem + poem.left(1);
    QTest::newRow("UTF-8, cut after two bytes of a character: both skipped")
        << utf8 + utf8.left(2) << E::Utf8 << qint64(2) << poem;
    QTest::newRow("UTF-8, a sequence broken by the next lead byte is two stray bytes")
        << utf8 + utf8.left(2) + utf8 << E::Utf8 << qint64(2) << poem + poem;
    // The poem has 24 characters of three bytes, so this is 360000 bytes with the stray one at the
    // very end; a count of skipped bytes taken from the beginning alone would be 0.
    QTest::newRow("UTF-8 larger than the screen holds, a stray byte at its end")
        << utf8.repeated(5000) + stray << E::Utf8 << qint64(1) << poem.repeated(5000);
    QTest::newRow("UTF-8, English text first")
        << english + utf8 + stray << E::Utf8 << qint64(1) << QString::fromLatin1(english) + poem;
    // E9 is é in Latin-1, but in UTF-8 it announces three bytes. The e after it breaks that off,
    // so E9 alone is skipped and "Fiancée" loses its accented letter. The literal is split to keep
    // the e out of the escape.
    QTest::newRow("UTF-8, mostly ASCII, one Latin-1 byte among two characters")
        << QByteArray("It’s a cafe… Fianc\xE9"
                      "e smiled.")
        << E::Utf8 << qint64(1) << QStringLiteral("It’s a cafe… Fiance smiled.");
    QTest::newRow("UTF-8, one character and one Latin-1 byte")
        << QByteArray("It’s Fianc\xE9"
                      "e.")
        << E::Utf8 << qint64(1) << QStringLiteral("It’s Fiance.");
    QTest::newRow("UTF-8, a long English text with one Latin-1 byte and one character")
        << QByteArray("The quick brown fox. ").repeated(5000) + "Fianc\xE9"
                                                                "e’s"
        << E::Utf8 << qint64(1)
        << QString::fromLatin1(QByteArray("The quick brown fox. ").repeated(5000)) + QStringLiteral("Fiance’s");

    QTest::newRow("GBK") << in("GBK", poem) << E::Gb18030 << none << poem;
    QTest::newRow("GBK after English text")
        << english + in("GBK", poem) << E::Gb18030 << none << QString::fromLatin1(english) + poem;
    QTest::newRow("GBK larger than the screen holds")
        << in("GBK", poem).repeated(5000) << E::Gb18030 << none << poem.repeated(5000);
    // D6 A0 is a GBK character and valid UTF-8 too (U+05A0): one valid sequence proves nothing.
    QTest::newRow("GBK, a pair that is valid UTF-8 by chance")
        << QByteArray::fromHex("d6a0") + in("GBK", poem) << E::Gb18030 << none << QChar(0x8B45) + poem;
    QTest::newRow("GBK, traditional characters") << in("GBK", traditional) << E::Gb18030 << none << traditional;
    QTest::newRow("GBK, six characters") << in("GBK", poem.left(6)) << E::Gb18030 << none << poem.left(6);
    QTest::newRow("GBK, three characters two of which are valid UTF-8")
        << in("GBK", QStringLiteral("目錄：")) << E::Gb18030 << none << QStringLiteral("目錄：");
    // Also a short text no single-byte code page takes.
    QTest::newRow("GBK, six characters five of which are valid UTF-8")
        << in("GBK", QStringLiteral("台扫得干干净")) << E::Gb18030 << none << QStringLiteral("台扫得干干净");
    QTest::newRow("GBK, an English text with one Chinese word")
        << in("GBK", QStringLiteral("We met in 北京 last spring.")) << E::Gb18030 << none
        << QStringLiteral("We met in 北京 last spring.");
    QTest::newRow("GBK, one character among English")
        << in("GBK", QStringLiteral("定 Cont")) << E::Gb18030 << none << QStringLiteral("定 Cont");
    // Contains two four-byte characters: 95 32 82 36 is U+20000, outside the BMP and so two
    // QChars, and 81 39 EE 39 is U+3400.
    QTest::newRow("GB18030, English with four-byte characters GBK lacks")
        << hex("48656c6c6f20 95328236 20776f726c6420 8139ee39 20616761696e210a5365636f6e64206c696e6520686572652e")
        << E::Gb18030 << none
        << QStringLiteral("Hello ") + QString::fromUcs4(U"\U00020000") +
               QStringLiteral(" world 㐀 again!\nSecond line here.");
    QTest::newRow("GBK, a lone byte that makes a character with the letter after it")
        << in("GBK", QStringLiteral("與 --host")) << E::Gb18030 << none << QStringLiteral("與 --host");

    QTest::newRow("Big5") << in("Big5", traditional) << E::Big5 << none << traditional;
    QTest::newRow("Shift-JIS") << in("Shift_JIS", japanese) << E::ShiftJis << none << japanese;
    QTest::newRow("EUC-JP") << in("EUC-JP", japanese) << E::EucJp << none << japanese;
    QTest::newRow("EUC-KR") << in("EUC-KR", korean) << E::EucKr << none << korean;
    QTest::newRow("Windows-1252") << in("windows-1252", latin) << E::Windows1252 << none << latin;
    QTest::newRow("Windows-1250, Polish") << in("windows-1250", polish) << E::Windows1250 << none << polish;
    QTest::newRow("ISO-8859-2, Czech") << in("ISO-8859-2", czech) << E::Iso8859_2 << none << czech;
    QTest::newRow("Windows-1251, Russian") << in("windows-1251", russian) << E::Windows1251 << none << russian;
    QTest::newRow("KOI8-R, Russian") << in("KOI8-R", russian) << E::Koi8R << none << russian;
    // Without a byte of the range only Windows' code page uses, ICU names the ISO one; they read alike.
    QTest::newRow("Windows-1254, Turkish") << in("windows-1254", turkish) << E::Iso8859_9 << none << turkish;
    // A single byte above 7F after 10000 bytes of ASCII: followed by an ASCII letter it is no
    // valid UTF-8, and it has to decide the encoding of the whole file. Nothing is skipped, unlike
    // in the UTF-8 rows with the same byte.
    QTest::newRow("Windows-1252, one accented letter in a long English text")
        << english + "Fianc\xE9"
                     "e smiled."
        << E::Windows1252 << none << QString::fromLatin1(english) + QStringLiteral("Fiancée smiled.");

    QTest::newRow("UTF-16LE without a mark") << in("UTF-16LE", poem + QStringLiteral("\r\n") + poem) << E::Utf16LE
                                             << none << poem + QStringLiteral("\r\n") + poem;
    QTest::newRow("UTF-16BE without a mark")
        << in("UTF-16BE", japanese + u'\n') << E::Utf16BE << none << japanese + u'\n';
    QTest::newRow("UTF-16LE without a mark, English") << in("UTF-16LE", latin) << E::Utf16LE << none << latin;
    QTest::newRow("UTF-32LE without a mark") << in("UTF-32LE", poem) << E::Utf32LE << none << poem;
    // No ASCII, no line break: no NUL byte to tell it by.
    QTest::newRow("UTF-16BE without a mark, Chinese only")
        << in("UTF-16BE", chineseOnly) << E::Utf16BE << none << chineseOnly;
    QTest::newRow("UTF-16LE without a mark, Chinese only")
        << in("UTF-16LE", chineseOnly) << E::Utf16LE << none << chineseOnly;
    QTest::newRow("UTF-32BE without a mark") << in("UTF-32BE", korean) << E::Utf32BE << none << korean;
    QTest::newRow("UTF-32BE with its mark")
        << hex("0000feff") + in("UTF-32BE", QStringLiteral("中文")) << E::Utf32BE << none << QStringLiteral("中文");
    // FF FE 00 00 begins with the mark of UTF-16LE, so the longer mark has to be tried first;
    // otherwise this would be read as UTF-16 with a NUL after the mark.
    QTest::newRow("UTF-32LE with its mark")
        << hex("fffe0000") + in("UTF-32LE", QStringLiteral("中文")) << E::Utf32LE << none << QStringLiteral("中文");
    // Zero bytes are common in UTF-16 English, but one among ASCII letters must not change the
    // judgement. It is no skipped byte either: it decodes to a NUL, which is then dropped.
    QTest::newRow("a NUL byte in an ASCII text is no UTF-16")
        << QByteArray("ab\0cd", 5) << E::Utf8 << none << QStringLiteral("abcd");
}

// Checks two ways in: the decoder by itself, fed with 4096 bytes at a time, and TextFile::read(),
// in both modes and with three sizes of pieces. The encoding and the count of skipped bytes must
// come out the same each time.
void TestPracticeText::encodingJudgedFromTheText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(TextDecoder::Encoding, encoding);
    QFETCH(qint64, skipped);
    QFETCH(QString, text);
    // What invalid bytes turn into, NUL or a replacement character, is removed before the
    // comparison, as the expected text has neither.
    const auto valid = [](QString s) {
        s.removeIf([](QChar c) { return c.isNull() || c == QChar::ReplacementCharacter; });
        return s;
    };
    QCOMPARE(valid(decodeInPieces(bytes, 4096)), text);
    // The same bytes are read the same way in both modes, whatever the pieces and however much of
    // them is read.
    for (const Mode mode : {Mode::English, Mode::Chinese}) {
        for (const qsizetype piece : {qsizetype(1), qsizetype(7), TextFile::chunkSize}) {
            const TextFile::Read whole = TextFile::read(bytes, mode, -1, piece);
            QCOMPARE(whole.encoding, encoding);
            QCOMPARE(whole.skippedBytes, skipped);
            // A read that may stop after 60 characters must give the beginning of what the whole
            // read gives, although it may have seen less of the file when it judged the encoding.
            const TextFile::Read part = TextFile::read(bytes, mode, 60, piece);
            QCOMPARE(part.text, whole.text.left(60));
            // In GBK a lone byte 80 is a euro sign, so one in the result points to bytes of
            // another encoding taken for GBK. No text in the table has a euro sign of its own.
            if (mode == Mode::English)
                QVERIFY2(!whole.text.contains(QChar(u'€')), "English mode shows € for bytes of another encoding");
        }
    }
}

void TestPracticeText::decodingDoesNotDependOnChunks_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("UTF-8") << QByteArray("a中文😀b\r\n") << QStringLiteral("a中文😀b\r\n");
    QTest::newRow("UTF-8 with mark") << hex("efbbbf e4b8ad 61") << QStringLiteral("中a");
    QTest::newRow("UTF-16LE") << hex("fffe 2d4e 6100") << QStringLiteral("中a");
    QTest::newRow("GBK") << hex("61 d6d0 cec4 62 a1a1") << QStringLiteral("a中文b\u3000");
    // Invalid bytes come out as NUL (dropped later); the bytes after them decode as usual.
    // d6 d6 is a character; d0 before ff is a lead byte without a trail; ff alone is no character.
    QTest::newRow("GBK with invalid bytes") << hex("d6d0 8130 d6d6 d0ff 63")
                                            << QString::fromUtf16(u"中\0"
                                                                  "0种\0c",
                                                                  6);
    // 40 is "@" by itself but also the second byte of the pair 81 40. Cut between the two, the
    // decoder has to remember the 81, or it would show an "@" too many.
    QTest::newRow("GBK with a trail byte in ASCII range") << hex("8140 8140 40") << QStringLiteral("丂丂@");
    // After the mark come E4 B8 broken off by 05, EF BB broken off by the lead byte E4, and EF BB
    // broken off by the end. Just the 05 and the whole character between them are left.
    QTest::newRow("UTF-8 sequences broken by the next lead byte")
        << hex("efbbbf e4b8 05 efbb e4b8ad efbb") << QString::fromUtf16(u"\u0005中");
    // The mark at the start is taken off, while the same three bytes further on are decoded as
    // U+FEFF. Dropping that one is left to the filter.
    QTest::newRow("UTF-8 byte-order mark inside the text") << hex("efbbbf 61 efbbbf 62") << QStringLiteral("a\uFEFFb");
}

// Pieces of 1, 2, 3 and 5 bytes cut the characters at different places, and bytes.size() gives the
// decoder everything at once.
void TestPracticeText::decodingDoesNotDependOnChunks()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // What an invalid sequence comes out as (NULs, replacement characters, how many) is the
    // codec's business: no practice text keeps any of them.
    const auto valid = [](QString s) {
        s.removeIf([](QChar c) { return c.isNull() || c == QChar::ReplacementCharacter; });
        return s;
    };
    for (qsizetype piece : {qsizetype(1), qsizetype(2), qsizetype(3), qsizetype(5), bytes.size()})
        QCOMPARE(valid(decodeInPieces(bytes, piece)), valid(text));
}

void TestPracticeText::gb18030PiecesEndWhereTheCodecsCharactersEnd()
{
    // Every sequence of four bytes from those that play a part in GB18030's structure (lead bytes,
    // the digits of four-byte sequences, trail bytes, bytes no sequence has), broken sequences
    // included: read in pieces of any size, each comes out exactly as the codec reads it whole.
    const QByteArray alphabet = hex("0a 30 39 41 7f 80 81 a2 e3 fe ff");
    const auto inPieces = [](const QByteArray& bytes, qsizetype piece) {
        // The encoding is given, so the test is about where characters end and not about how the
        // encoding is recognised.
        TextDecoder decoder(TextDecoder::Encoding::Gb18030);
        QString text;
        for (qsizetype i = 0; i < bytes.size(); i += piece)
            text += decoder.decode(QByteArrayView(bytes).sliced(i, std::min(piece, bytes.size() - i)));
        text += decoder.finish();
        return text;
    };
    // Four bytes vary and the fifth stays a line feed, so each sequence is followed by a byte that
    // belongs to no longer character.
    QByteArray bytes(5, '\n');
    // Counts k through 11 * 11 * 11 * 11 = 14641 sequences and reads it as a number of four digits
    // in base 11, the lowest digit first. For k = 12 the digits are 1, 1, 0, 0, which gives the
    // bytes 30 30 0A 0A.
    for (int k = 0; k < 11 * 11 * 11 * 11; ++k) {
        for (int j = 0, rest = k; j < 4; ++j, rest /= 11)
            bytes[j] = alphabet[rest % 11];
        const QString whole = inPieces(bytes, bytes.size());
        // A lone 0x80 is the euro sign of code page 936, which the codec reads as nothing.
        if (!bytes.contains('\x80')) {
            // Invalid sequences become NUL here as in the decoder. Nothing is removed before this
            // comparison, so the number and the places of the NULs have to agree as well.
            QStringDecoder codec("GB18030", QStringConverter::Flag::ConvertInvalidToNull);
            QCOMPARE(whole, QString(codec.decode(bytes)));
        }
        for (qsizetype piece : {1, 2, 3}) {
            // Sequences with an 80 are compared here too, with the decoder's own reading of the
            // whole. QFAIL names the bytes and the size of the pieces, which a plain comparison of
            // two short strings would not.
            if (inPieces(bytes, piece) != whole)
                QFAIL(
                    qPrintable(QString::fromLatin1(bytes.toHex(' ')) + QStringLiteral(" in pieces of %1").arg(piece)));
        }
    }
    // Covers by hand what the loop can't compare with the codec: the single byte 80. The text is
    // copied with toString() before finish() is called on the same decoder.
    const auto euro = [](const char* bytes) {
        TextDecoder decoder(TextDecoder::Encoding::Gb18030);
        QString text = decoder.decode(hex(bytes)).toString();
        text += decoder.finish();
        return text;
    };
    QCOMPARE(euro("80 0a"), QStringLiteral("€\n"));
    // The first 80 completes the pair begun by 81; the second stands alone and is the euro sign.
    // Reading each 80 as a euro sign would break the pair.
    QCOMPARE(euro("81 80 80 0a"), QStringLiteral("亐€\n"));  // 81 80 is a pair
    // 81 30 needs a third byte from 81 up, and 80 is none. So 81 is invalid and becomes NUL, 30 is
    // the digit 0, 80 the euro sign and 0A the line feed: four characters.
    QCOMPARE(euro("8130 80 0a"), QString::fromUtf16(u"\0"
                                                    "0€\n",
                                                    4));
}

void TestPracticeText::englishSkipsOnlyWhatItDrops()
{
    // English leaves the characters GBK writes in two bytes undecoded: over the same sequences as
    // above, in pieces of any size, it keeps exactly what decoding everything and filtering keeps.
    const QByteArray alphabet = hex("0a 30 39 41 7f 80 81 a2 e3 fe ff");
    // Asks mayKeep() which characters English could use, so that the decoder knows which pairs are
    // worth decoding. A character kept later but missing from this set would be lost.
    const Gb18030Subset kept([](QChar c) { return PracticeText::mayKeep(Mode::English, c); });
    // Decodes and then filters, so that what is compared is the text that English keeps. With a
    // null subset the decoder leaves nothing out, and that gives the expected text. Characters
    // that come out different but are dropped either way make no difference.
    const auto english = [](const QByteArray& bytes, qsizetype piece, const Gb18030Subset* kept) {
        TextDecoder decoder(TextDecoder::Encoding::Gb18030, kept);
        QString text;
        for (qsizetype i = 0; i <= bytes.size(); i += piece) {
            const QStringView part =
                i < bytes.size() ? decoder.decode(QByteArrayView(bytes).sliced(i, std::min(piece, bytes.size() - i)))
                                 : decoder.finish();
            for (const QChar c : part) {
                if (!PracticeText::filter(Mode::English, c).isNull())
                    text += c;
            }
        }
        return text;
    };
    QByteArray bytes(5, '\n');
    // The same numbering in base 11 as in the test above, so both run over the same 14641
    // sequences.
    for (int k = 0; k < 11 * 11 * 11 * 11; ++k) {
        for (int j = 0, rest = k; j < 4; ++j, rest /= 11)
            bytes[j] = alphabet[rest % 11];
        const QString all = english(bytes, bytes.size(), nullptr);
        for (qsizetype piece : {qsizetype(1), qsizetype(2), qsizetype(3), bytes.size()}) {
            if (english(bytes, piece, &kept) != all)
                QFAIL(
                    qPrintable(QString::fromLatin1(bytes.toHex(' ')) + QStringLiteral(" in pieces of %1").arg(piece)));
        }
    }
    // The euro sign in both its forms, and ASCII among Chinese (line breaks are not characters).
    QCOMPARE(english(hex("80 41 a2e3 0a d6d0 31 cec4 41"), 2, &kept), QStringLiteral("€A€1A"));
}

void TestPracticeText::stopsReadingOnceTheGridIsFull()
{
    // Five chunks of text: only the first is needed.
    QByteArray line("the quick brown fox jumps over the lazy dog\n");
    // The line has 44 bytes, and the division rounds down, so the file is at most five chunks long
    // and short of that by less than one line.
    const QString path = write(line.repeated(5 * TextFile::chunkSize / line.size()), QStringLiteral("big.txt"));
    const TextFile::Result result = TextFile::load(path, Mode::English, 100);
    QCOMPARE(result.status, Status::Loaded);
    QCOMPARE(result.text.size(), 100);
    // Reading goes by whole chunks: 100 characters would need far fewer bytes, but one chunk is
    // the least that is read.
    QCOMPARE(result.bytesRead, TextFile::chunkSize);

    // Text followed by nothing but spaces: read to the end, where the spaces are trimmed away.
    const QString spaces = write("ab\n" + QByteArray(3 * TextFile::chunkSize, ' '), QStringLiteral("spaces.txt"));
    const TextFile::Result trimmed = TextFile::load(spaces, Mode::English, 100);
    QCOMPARE(trimmed.text, QStringLiteral("ab"));
    QCOMPARE(trimmed.bytesRead, 3 * TextFile::chunkSize + 3);

    // A GBK file found out late is read again from the start as GBK.
    const QString late = write(QByteArray(TextFile::chunkSize + 10, 'a') + hex("d6d0"), QStringLiteral("late.txt"));
    const TextFile::Result gbk = TextFile::load(late, Mode::Chinese, -1);
    QCOMPARE(gbk.text, QStringLiteral("中"));
    QCOMPARE(gbk.encoding, TextDecoder::Encoding::Gb18030);
}

// kind chooses what unreadable() puts in the way and is the file's name too, except for the
// device. The reason is the text that TextFile::load() must give for it.
void TestPracticeText::unreadable_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing") << "missing" << QStringLiteral("文件不存在");
    QTest::newRow("directory") << "directory" << QStringLiteral("这是一个文件夹，不是文件");
    QTest::newRow("named pipe") << "fifo" << QStringLiteral("这不是普通文件，而是管道、设备或套接字");
    QTest::newRow("device") << "device" << QStringLiteral("这不是普通文件，而是管道、设备或套接字");
#ifdef Q_OS_WIN
    // Which of the two last rows exists depends on the platform: Windows refuses a file that
    // another program holds, and elsewhere the permission bits forbid the reading.
    QTest::newRow("held by another program") << "locked" << QStringLiteral("另一个程序正在使用这个文件");
#else
    QTest::newRow("no permission") << "noread" << QStringLiteral("没有读取它的权限");
#endif
}

void TestPracticeText::unreadable()
{
    QFETCH(QString, kind);
    QString path = m_dir.filePath(kind);
    if (kind == u"directory") {
        QVERIFY(QDir(m_dir.path()).mkpath(kind));
    } else if (kind == u"fifo") {
        // With no writer, a blocking open would never return.
        path = makePipe(m_dir.path(), kind);
        QVERIFY(!path.isEmpty());
    } else if (kind == u"device") {
        path = devicePath();
    } else if (kind != u"missing") {
        // Reached by the rows "locked" and "noread", which need a real file that would load if
        // nothing stood in the way. For "missing" nothing is written.
        path = write("abc", kind);
    }
#ifdef Q_OS_WIN
    // Declared outside the if, so that the lock lasts until the function ends and still holds
    // while load() runs.
    std::optional<LockedFile> locked;
    if (kind == u"locked")
        locked.emplace(path);
#else
    // The permissions are changed before AsNobody begins, as it takes the file's owner or root to
    // change them. Permission bits alone would not stop root from reading.
    if (kind == u"noread")
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    std::optional<AsNobody> nobody;
    if (kind == u"noread")
        nobody.emplace();
#endif
    const TextFile::Result result = TextFile::load(path, Mode::English, 100);
#ifndef Q_OS_WIN
    // Ends the other identity as soon as the load is over, before the results are checked.
    nobody.reset();
#endif
    QCOMPARE(result.status, Status::Unreadable);
    QTEST(result.reason, "reason");
}

// The callback returns true to go on and false to cancel. Of three chunks, the first report is 1
// chunk, less than 1.5, and goes on; the second is 2 chunks and cancels. So there are two calls,
// one for each chunk read.
void TestPracticeText::cancel()
{
    // Spaces alone never fill the grid, so the load can't finish early and escape being cancelled.
    const QString path = write(QByteArray(3 * TextFile::chunkSize, ' '), QStringLiteral("cancel.txt"));
    int calls = 0;
    const TextFile::Result result = TextFile::load(path, Mode::English, 100, [&](qint64 done, qint64 total) {
        ++calls;
        return done < total / 2;
    });
    QCOMPARE(result.status, Status::Cancelled);
    QCOMPARE(calls, 2);
}

// Keeps each value reported while a file is read, begun again and read to its end. A second
// reading that counted from 0 again would make the list fall, and a progress bar jump back.
void TestPracticeText::progressNeverRunsBackwards()
{
    // Taken for UTF-8 until its last piece, then read again from the start.
    const QString path =
        write(QByteArray(5 * TextFile::chunkSize, 'a') + hex("d6d0"), QStringLiteral("late-progress.txt"));
    QList<qint64> seen;
    const TextFile::Result result = TextFile::load(path, Mode::Chinese, -1, [&](qint64 done, qint64 total) {
        seen << done;
        return done <= total;
    });
    QCOMPARE(result.encoding, TextDecoder::Encoding::Gb18030);
    // Five chunks and two bytes take six reports to read once, so more than six means that the
    // second reading reports its progress too.
    QVERIFY(seen.size() > 6);
    // Equal values in a row are allowed: the progress may stand still during the second reading,
    // but not fall.
    QVERIFY2(std::is_sorted(seen.begin(), seen.end()), qPrintable(QDebug::toString(seen)));
    // The last report is the full size of the file, so the progress ends complete.
    QCOMPARE(seen.last(), 5 * TextFile::chunkSize + 2);
}

// Runs over the example texts that come with the program, with the encoding each one has to be
// recognised as.
void TestPracticeText::examplesFillALargeScreen_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<TextDecoder::Encoding>("encoding");

    QTest::newRow("English") << "english-lighthouse.txt" << Mode::English << TextDecoder::Encoding::Utf8;
    QTest::newRow("Chinese, GBK") << "chinese-station-gbk.txt" << Mode::Chinese << TextDecoder::Encoding::Gb18030;
    QTest::newRow("Chinese, UTF-8") << "chinese-tea-utf8.txt" << Mode::Chinese << TextDecoder::Encoding::Utf8;
}

void TestPracticeText::examplesFillALargeScreen()
{
    QFETCH(QString, file);
    QFETCH(Mode, mode);
    // 1920 x 1080 below a menu bar: 29 line pairs of 261 single-byte columns.
    const int width = PracticeText::charactersPerLine(261, mode);
    // CLAVORIN_EXAMPLES is a string literal from the build, joined with "/" by the compiler. The
    // limit is the number of characters that fill 29 lines.
    const TextFile::Result result = TextFile::load(QStringLiteral(CLAVORIN_EXAMPLES "/") + file, mode, 29 * width);
    QCOMPARE(result.status, Status::Loaded);
    QTEST(result.encoding, "encoding");
    // Equal to the limit, not just close to it: an example with fewer usable characters would
    // leave the last lines empty or short.
    QCOMPARE(result.text.size(), 29 * width);
    // Invalid bytes are decoded as NUL, so a NUL here would mean that one got past the filter into
    // the text.
    QVERIFY(!result.text.contains(QChar(0)));
}

// These tests open no window, so they run with a QCoreApplication and need no display.
QTEST_GUILESS_MAIN(TestPracticeText)
#include "tst_practicetext.moc"
