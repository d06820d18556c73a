#include "FakeServices.h"
#include "Form1.h"
#include "PracticeText.h"

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// What a load may change, to compare before and after.
struct Snapshot {
    int textMode;
    int lineCount;
    QString caption;
    QStringList references;
    QStringList visible;
    bool begin;
    bool stop;

    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const Form1& form)
{
    Snapshot s{form.textMode(), form.lineCount(), form.windowTitle(), {}, {}, false, false};
    for (int i = 0; i < form.maxLines(); ++i) {
        s.references << form.referenceLine(i)->text();
        s.visible
            << QStringLiteral("%1%2").arg(form.referenceLine(i)->isVisible()).arg(form.typingLine(i)->isVisible());
    }
    s.begin = form.command(QStringLiteral("mBegin"))->isEnabled();
    s.stop = form.command(QStringLiteral("mStop"))->isEnabled();
    return s;
}

}  // namespace

class TestLoad : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void englishText();
    void chineseTextLongerThanTheGrid();
    void anotherTextReplacesTheLines();
    void failedLoadChangesNothing_data();
    void failedLoadChangesNothing();

private:
    QString write(const QByteArray& bytes, const QString& name);
    void load(const char* command, const QString& path);

    QTemporaryDir m_dir;
    FakeServices m_services;
    std::unique_ptr<Form1> m_form;
};

void TestLoad::init()
{
    m_services = FakeServices();
    m_services.screen = QRect(0, 0, 800, 400);
    m_form = std::make_unique<Form1>(m_services);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

void TestLoad::cleanup()
{
    m_form.reset();
}

QString TestLoad::write(const QByteArray& bytes, const QString& name)
{
    QFile file(m_dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture");
    return file.fileName();
}

void TestLoad::load(const char* command, const QString& path)
{
    m_services.nextFiles = {path};
    m_form->command(QString::fromLatin1(command))->trigger();
}

void TestLoad::englishText()
{
    const int width = m_form->lineWidth();
    QVERIFY(m_form->maxLines() >= 3);
    const QString path =
        write(QByteArray(width, 'a') + "\n" + QByteArray(width / 2, 'b') + "\n", QStringLiteral("en.txt"));
    load("mEnglish", path);

    QVERIFY(m_services.messages.isEmpty());
    QCOMPARE(m_form->textMode(), 1);
    QCOMPARE(m_form->lineCount(), 2);
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Clavorin － ") + path);
    QCOMPARE(m_form->referenceLine(0)->text(), QString(width, QLatin1Char('a')));
    QCOMPARE(m_form->referenceLine(1)->text(), QString(width / 2, QLatin1Char('b')));
    for (int i = 0; i < m_form->maxLines(); ++i) {
        QCOMPARE(m_form->referenceLine(i)->isVisible(), i < 2);
        QCOMPARE(m_form->typingLine(i)->isVisible(), i < 2);
        QCOMPARE(m_form->typingLine(i)->text(), QString());
    }
    QCOMPARE(QApplication::focusWidget(), m_form->typingLine(0));
    QVERIFY(m_form->command(QStringLiteral("mBegin"))->isEnabled());
    QVERIFY(!m_form->command(QStringLiteral("mStop"))->isEnabled());
}

void TestLoad::chineseTextLongerThanTheGrid()
{
    const int width = m_form->lineWidth() / 2;
    QString text;
    for (int i = 0; i < width * (m_form->maxLines() + 3); ++i)
        text += QChar(0x4E00 + i % 500);
    load("mChinese", write(text.toUtf8(), QStringLiteral("zh.txt")));

    QCOMPARE(m_form->textMode(), 2);
    QCOMPARE(m_form->lineCount(), m_form->maxLines());
    for (int i = 0; i < m_form->maxLines(); ++i) {
        QCOMPARE(m_form->referenceLine(i)->text(), text.mid(i * width, width));
        QVERIFY(m_form->typingLine(i)->isVisible());
    }
}

void TestLoad::anotherTextReplacesTheLines()
{
    load("mEnglish", write(QByteArray(m_form->lineWidth() * 3, 'a'), QStringLiteral("three.txt")));
    QCOMPARE(m_form->lineCount(), 3);
    load("mChinese", write("中文", QStringLiteral("one.txt")));
    QCOMPARE(m_form->lineCount(), 1);
    QCOMPARE(m_form->textMode(), 2);
    QCOMPARE(m_form->referenceLine(0)->text(), QStringLiteral("中文"));
    QCOMPARE(m_form->referenceLine(1)->text(), QString());
    QVERIFY(!m_form->referenceLine(1)->isVisible());
    QVERIFY(!m_form->typingLine(2)->isVisible());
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
    QTest::newRow("progress cancelled") << "big.txt" << 1 << QString();
}

void TestLoad::failedLoadChangesNothing()
{
    QFETCH(QString, file);
    QFETCH(int, cancelAfter);
    QFETCH(QString, message);

    load("mEnglish", write("some English text", QStringLiteral("first.txt")));
    const Snapshot before = snapshot(*m_form);
    QCOMPARE(before.textMode, 1);

    write("only ASCII", QStringLiteral("ascii.txt"));
    write(QByteArray(3 << 20, ' '), QStringLiteral("big.txt"));
    QDir(m_dir.path()).mkpath(QStringLiteral("dir"));
    const QString path = file.isEmpty() ? QString() : m_dir.filePath(file);
    m_services.messages.clear();
    m_services.cancelAfter = cancelAfter;
    load("mChinese", path);

    QCOMPARE(snapshot(*m_form), before);
    QCOMPARE(m_services.progressOpen, 0);
    if (message.isEmpty()) {
        QVERIFY(m_services.messages.isEmpty());
    } else {
        QCOMPARE(m_services.messages.size(), 1);
        QCOMPARE(m_services.messages[0].text, message.contains(u"%1") ? message.arg(path) : message);
        QCOMPARE(m_services.messages[0].icon, WindowServices::Exclamation);
        QCOMPARE(m_services.messages[0].title, QStringLiteral("Clavorin"));
    }
}

QTEST_MAIN(TestLoad)
#include "tst_load.moc"
