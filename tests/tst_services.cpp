#include "BeepQueue.h"
#include "QtWindowServices.h"

#include <QtTest>

class TestServices : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void beepsComeOneAfterAnother();
    void aBurstOfBeepsIsCapped();
    void messageLineBreaks();
};

void TestServices::beepsComeOneAfterAnother()
{
    int played = 0;
    BeepQueue queue([&] { ++played; });
    queue.request();
    QCOMPARE(played, 1);  // the first at once
    queue.request();
    queue.request();
    QCOMPARE(played, 1);  // the others wait for the gap
    QCOMPARE(queue.pending(), 2);
    queue.playNext();
    queue.playNext();
    QCOMPARE(played, 3);
    queue.playNext();
    QCOMPARE(played, 3);
    QCOMPARE(queue.pending(), 0);
}

void TestServices::aBurstOfBeepsIsCapped()
{
    int played = 0;
    BeepQueue queue([&] { ++played; });
    for (int i = 0; i < 200; ++i)
        queue.request();
    QCOMPARE(played, 1);
    QCOMPARE(queue.pending(), BeepQueue::maxPending);
}

void TestServices::messageLineBreaks()
{
    QCOMPARE(QtWindowServices::displayText(QStringLiteral("\rone\r\ntwo\r\n\r\nthree")),
             QStringLiteral("\none\ntwo\n\nthree"));
}

QTEST_MAIN(TestServices)
#include "tst_services.moc"
