// Files a person might pick by mistake, through the real loader of the window: each gives text or
// a clear warning, in bounded memory, and the window stays usable afterwards.

#include "ProcessStatus.h"
#include "WindowFixture.h"
#include "text/PracticeText.h"

#include <QRandomGenerator>

#include <optional>

namespace {

// How much the peak memory of the process may grow while a file loads.
constexpr qint64 memoryBoundBytes = qint64(64) << 20;
// The smallest large file that shows the bound: more than it, so that a loader holding the whole
// file, even as bytes, would break it.
constexpr qint64 largeFileBytes = memoryBoundBytes + (qint64(16) << 20);

}  // namespace

// One data-driven test: Qt Test pairs file() with file_data() by name and runs it once per row. A
// run makes the file, measures the peak memory over the load alone, checks the outcome, then loads
// a good text in the same window.
class TestHostile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void file_data();
    void file();
};

void TestHostile::file_data()
{
    // The kind picks what is written and also names the file; the command picks the mode that
    // judges it, so one kind can end differently in two rows.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("outcome");  // text, nothing (no usable text), unreadable, any

    QTest::newRow("empty") << "empty"
                           << "actionEnglish"
                           << "nothing";
    QTest::newRow("one byte") << "one"
                              << "actionEnglish"
                              << "text";
    QTest::newRow("NUL bytes only") << "nuls"
                                    << "actionEnglish"
                                    << "nothing";
    QTest::newRow("random bytes, English") << "random"
                                           << "actionEnglish"
                                           << "any";
    QTest::newRow("random bytes, Chinese") << "random"
                                           << "actionChinese"
                                           << "any";
    QTest::newRow("neither UTF-8 nor GBK") << "invalid"
                                           << "actionChinese"
                                           << "nothing";
    QTest::newRow("a GBK lead byte at the end") << "lead"
                                                << "actionChinese"
                                                << "text";
    QTest::newRow("a line larger than the memory bound, text at its start") << "bigline"
                                                                            << "actionEnglish"
                                                                            << "text";
    // The same file as in the row above, loaded as Chinese: its Latin letters fill lines there and
    // count for nothing here.
    QTest::newRow("a line larger than the memory bound, nothing usable") << "bigline"
                                                                         << "actionChinese"
                                                                         << "nothing";
    QTest::newRow("more spaces than the memory bound") << "spaces"
                                                       << "actionEnglish"
                                                       << "nothing";
#ifdef Q_OS_WIN
    // Each platform has its own way to make an existing file unreadable: a lock held on it here,
    // permission bits elsewhere.
    QTest::newRow("held by another program") << "locked"
                                             << "actionEnglish"
                                             << "unreadable";
#else
    QTest::newRow("no permission") << "noread"
                                   << "actionEnglish"
                                   << "unreadable";
#endif
    QTest::newRow("a directory") << "dir"
                                 << "actionEnglish"
                                 << "unreadable";
    QTest::newRow("a named pipe") << "fifo"
                                  << "actionEnglish"
                                  << "unreadable";
    QTest::newRow("a path that vanished") << "gone"
                                          << "actionEnglish"
                                          << "unreadable";
}

// A kind without a branch of its own below ("empty", "locked", "noread") leaves an empty file. If
// a locked or forbidden file were read after all, the message would be the one for no usable text,
// and the row would fail.
void TestHostile::file()
{
    QFETCH(QString, kind);
    QFETCH(QString, command);
    QFETCH(QString, outcome);

    WindowFixture f;
    QString path = f.dir.filePath(kind);
    // Only names the path. For "gone" nothing creates it, so the load meets a path that does not
    // exist.
    QFile file(path);
    if (kind == u"dir") {
        QVERIFY(QDir(f.dir.path()).mkdir(kind));
    } else if (kind == u"fifo") {
        // The pipe's path is whatever makePipe returns, so it replaces the one built above.
        path = makePipe(f.dir.path(), kind);
        QVERIFY(!path.isEmpty());
    } else if (kind != u"gone") {
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (kind == u"one") {
            file.write("x");
        } else if (kind == u"nuls") {
            file.write(QByteArray(5000, '\0'));
        } else if (kind == u"random") {
            // A fixed seed: both random rows, and every run, get the same bytes.
            QRandomGenerator random(7);
            // Left uninitialised because fillRange overwrites all of it: 65536 bytes are exactly
            // 16384 words of 4.
            QByteArray bytes(1 << 16, Qt::Uninitialized);
            random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
            file.write(bytes);
        } else if (kind == u"invalid") {
            // 0x80 and 0xFF lead nothing in either encoding; 0x81 0x30 is half a GB18030 character.
            file.write(QByteArray::fromHex("80ff8130ff80ff").repeated(100));
        } else if (kind == u"lead") {
            // Five bytes: two whole pairs, then a lead byte with no second byte. The pairs must
            // still load.
            file.write(QByteArray::fromHex("d6d0cec4d6"));
        } else if (kind == u"bigline") {
            // Text, then a hole of NUL bytes: no line break anywhere.
            file.write(QByteArray("some text ").repeated(6000));
            // Grows the 60,000 bytes of text to 80 MiB without writing the rest from memory.
            QVERIFY(file.resize(largeFileBytes));
        } else if (kind == u"spaces") {
            // 80 writes of one 1 MiB block, so the test never holds the whole file itself.
            const QByteArray block(1 << 20, ' ');
            for (qint64 written = 0; written < largeFileBytes; written += block.size())
                file.write(block);
        }
        // Closed before the load, so that buffered bytes are in the file when the window reads it.
        file.close();
#ifndef Q_OS_WIN
        if (kind == u"noread")
            QVERIFY(file.setPermissions(QFileDevice::WriteOwner));
#endif
    }

    // The peak only rises, so an earlier, higher one would hide the load's growth. Reset last,
    // after the file is written.
    resetPeakResident();
    const long before = processStatusKiB("VmHWM:");
    QVERIFY2(before > 0, "this system gives no peak resident size to measure with");
    // Set before the trigger, since the outcome is checked as soon as that call returns.
    f.services.nextFiles = {path};
    {
#ifdef Q_OS_WIN
        // Optional, so that only its own row takes the lock; it is released at the end of this
        // block, before the checks.
        std::optional<LockedFile> locked;
        if (kind == u"locked")
            locked.emplace(path);
#else
        // Permission bits do not stop root, so this row needs more than the bits set above.
        std::optional<AsNobody> nobody;
        if (kind == u"noread")
            nobody.emplace();
#endif
        QVERIFY(f.trigger(qPrintable(command)));
    }
    // Unused where the check below is compiled out. The bound comes to 65536 KiB.
    [[maybe_unused]] const long grewKiB = processStatusKiB("VmHWM:") - before;
#ifndef __SANITIZE_ADDRESS__  // AddressSanitizer keeps freed memory in quarantine
    QVERIFY2(grewKiB < memoryBoundBytes / 1024, qPrintable(QStringLiteral("peak memory grew by %1 KiB").arg(grewKiB)));
#endif

    const auto& messages = f.services.messages;
    // Random bytes may give either result, and the presence of a message decides which set of
    // checks applies.
    if (outcome == u"text" || (outcome == u"any" && messages.isEmpty())) {
        QVERIFY2(messages.isEmpty(), messages.isEmpty() ? "" : qPrintable(messages.first().text));
        QVERIFY(f.grid().pairsInPlay() >= 1);
        const PracticeText::Mode mode =
            command == u"actionEnglish" ? PracticeText::Mode::English : PracticeText::Mode::Chinese;
        // A character the filter returns unchanged is one the mode allows, so nothing unusable
        // from the file reached a line.
        for (int i = 0; i < f.grid().pairsInPlay(); ++i) {
            for (const QChar c : f.reference(i)->text())
                QVERIFY2(PracticeText::filter(mode, c) == c,
                         qPrintable(QStringLiteral("U+%1").arg(c.unicode(), 4, 16)));
        }
    } else {
        // Exactly one warning, which also makes messages[0] valid below.
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].icon, BoxIcon::Exclamation);
        if (outcome == u"nothing" || outcome == u"any")
            QCOMPARE(messages[0].text, QStringLiteral("没有可用的文本！"));
        else
            QVERIFY(
                messages[0].text.startsWith(QStringLiteral("无法读取文件“%1”：").arg(QDir::toNativeSeparators(path))));
        // A failed load leaves no lines in play.
        QCOMPARE(f.grid().pairsInPlay(), 0);
    }

    // Still usable: another text loads and a run checks what is typed.
    QVERIFY(f.load("actionEnglish", QStringLiteral("abcdefghijklmnopqr")));
    QVERIFY(f.trigger("actionBegin"));
    Input::type(QStringLiteral("ab"));
    QCOMPARE(f.typing(0)->text(), QStringLiteral("ab"));
    // The second character typed, b, matches the text and so is green.
    QCOMPARE(f.typing(0)->characterColour(1), QColor(0, 255, 0));
}

QTEST_MAIN(TestHostile)
#include "tst_hostile.moc"
