// A seeded, reproducible walk through everything a user can do to the window, checking after
// every event what must always hold. CLAVORIN_RANDOM_SEEDS (comma-separated) and
// CLAVORIN_RANDOM_EVENTS set the walk; a failure prints the shortest event list found that still
// fails.

#include "FormFixture.h"
#include "TextFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMimeData>
#include <QPointer>
#include <QRandomGenerator>

#include <cmath>
#include <iomanip>
#include <sstream>

namespace {

struct Event {
    enum Kind {
        TypeRight,    // the next character of the line as a key (English) or a commit (Chinese)
        TypeWrong,    // a printable key
        Key,          // a editing or navigation key with modifiers: a = Qt::Key, b = modifiers
        Paste,        // text = clipboard
        Commit,       // input method commits text; a = how many right characters it starts with
        Preedit,      // input method shows text
        Click,        // a = line, b = 0 reference / 1 typing, c = character
        DoubleClick,  // same
        Drag,         // same, dragging from c to c + 3
        Press,        // same, the left button pressed and held
        Release,      // the held button let go
        Begin,
        Stop,
        Load,  // a = 0 English / 1 Chinese, b = file (-1: the dialog is cancelled)
        Tick,  // a = seconds the clock moves on first
        Help,
    };
    Kind kind;
    int a = 0;
    int b = 0;
    int c = 0;
    QString text;
};

const QStringList files = {"en.txt",   "zh.txt",      "gbk.txt", "mixed.txt",   "long.txt", "spaces.txt",
                           "gaps.txt", "lastgap.txt", "web.txt", "gb18030.txt", "dir",      "gone.txt"};

QString describe(const Event& e)
{
    static const char* names[] = {"TypeRight", "TypeWrong",   "Key",  "Paste", "Commit",  "Preedit",
                                  "Click",     "DoubleClick", "Drag", "Press", "Release", "Begin",
                                  "Stop",      "Load",        "Tick", "Help"};
    QString text = e.text;
    text.replace(QLatin1Char('\n'), QStringLiteral("\\n")).replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    switch (e.kind) {
    case Event::Key:
        return QStringLiteral("Key %1").arg(QKeySequence(e.a | e.b).toString());
    case Event::Load:
        return QStringLiteral("Load %1 %2")
            .arg(QLatin1String(e.a ? "Chinese" : "English"), e.b < 0 ? QStringLiteral("(cancel)") : files[e.b]);
    case Event::Click:
    case Event::DoubleClick:
    case Event::Drag:
    case Event::Press:
        return QStringLiteral("%1 %2 line %3 at %4")
            .arg(QLatin1String(names[e.kind]), QLatin1String(e.b ? "typing" : "reference"))
            .arg(e.a)
            .arg(e.c);
    default:
        return QStringLiteral("%1 %2 %3 \"%4\"").arg(QLatin1String(names[e.kind])).arg(e.a).arg(e.b).arg(text);
    }
}

Event randomEvent(QRandomGenerator& random)
{
    static const QStringList clipboards = {
        "ab", "a\nb", "中文\r\n字", "xyzxyzxyzxyzxyzxyzxyzxyzxyzxyzxyz", "", "\t", "x\u2028y", "，。", "abcdef中文字"};
    static const QStringList strays = {"x", "中", "。", "Q", "文字", "a b", "！"};
    static const int keys[] = {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Left,   Qt::Key_Right,  Qt::Key_Home,
                               Qt::Key_End,       Qt::Key_Up,     Qt::Key_Down,   Qt::Key_PageUp, Qt::Key_PageDown,
                               Qt::Key_A,         Qt::Key_X,      Qt::Key_C,      Qt::Key_V,      Qt::Key_Z,
                               Qt::Key_Return,    Qt::Key_Tab,    Qt::Key_Insert, Qt::Key_K,      Qt::Key_Q};
    static const int modifiers[] = {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier,
                                    Qt::ControlModifier | Qt::ShiftModifier, Qt::AltModifier};
    Event e{Event::TypeRight, 0, 0, 0, {}};
    const int roll = random.bounded(100);
    if (roll < 30) {
        e.kind = Event::TypeRight;
    } else if (roll < 38) {
        e.kind = Event::TypeWrong;
        e.a = random.bounded(0x21, 0x7F);
    } else if (roll < 52) {
        e.kind = Event::Key;
        e.a = keys[random.bounded(int(std::size(keys)))];
        e.b = modifiers[random.bounded(int(std::size(modifiers)))];
        if (e.a >= Qt::Key_A && e.a <= Qt::Key_Z) {
            // Letters with Ctrl (Select All, cut, copy, paste, undo, Ctrl+K), or with Alt or Super
            // (never an access key of the menu: those are commands, which the walk runs itself).
            static const int letterModifiers[] = {Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier};
            e.b = letterModifiers[random.bounded(3)];
            if (e.b == Qt::AltModifier && (e.a == Qt::Key_C || e.a == Qt::Key_X))
                e.a = Qt::Key_Q;
        }
    } else if (roll < 56) {
        e.kind = Event::Paste;
        e.text = clipboards[random.bounded(clipboards.size())];
    } else if (roll < 66) {
        e.kind = Event::Commit;
        e.a = random.bounded(0, 11);
        e.text = random.bounded(3) == 0 ? strays[random.bounded(strays.size())] : QString();
    } else if (roll < 69) {
        e.kind = Event::Preedit;
        e.text = random.bounded(2) ? QStringLiteral("zh") : QString();
    } else if (roll < 78) {
        e.kind = QList<Event::Kind>{Event::Click, Event::DoubleClick, Event::Drag, Event::Press,
                                    Event::Release}[random.bounded(5)];
        e.a = random.bounded(4);  // one more than the grid's three lines
        e.b = random.bounded(2);
        e.c = random.bounded(7);
    } else if (roll < 82) {
        e.kind = Event::Begin;
    } else if (roll < 84) {
        e.kind = Event::Stop;
    } else if (roll < 88) {
        e.kind = Event::Load;
        e.a = random.bounded(2);
        e.b = random.bounded(-1, int(files.size()));
    } else if (roll < 99) {
        e.kind = Event::Tick;
        e.a = random.bounded(3);
    } else {
        e.kind = Event::Help;
    }
    return e;
}

// The result text computed afresh from what the lines show.
QString expectedResult(const Form1& form, qint64 start, qint64 now)
{
    long long typed = 0;
    long long right = 0;
    for (int i = 0; i < form.lineCount(); ++i) {
        const QString reference = form.referenceLine(i)->text();
        const QString line = form.typingLine(i)->text();
        typed += line.size();
        for (int j = 0; j < std::min(reference.size(), line.size()); ++j)
            right += reference[j] == line[j];
    }
    float accuracy = 0;
    if (typed > 0) {
        const auto q = std::lldiv(right * 10000, typed);
        const long long hundredths = q.quot + (2 * q.rem > typed || (2 * q.rem == typed && q.quot % 2 == 1));
        accuracy = float(double(hundredths) / 100);
    }
    const long long elapsed = now - start;
    long long speed = 0;
    if (elapsed > 0)
        speed = std::llrint(double(typed) / (double(elapsed) / 60) * double(accuracy) / 100);
    std::ostringstream out;
    out << std::setprecision(7) << accuracy;
    return QStringLiteral("%1打字考试：正确数=%2，正确率=%3%，用时=%4:%5分，速度=%6字/分。")
        .arg(form.textMode() == 1 ? QStringLiteral("英文") : QStringLiteral("中文"))
        .arg(right)
        .arg(QString::fromStdString(out.str()))
        .arg(elapsed / 60)
        .arg(elapsed % 60)
        .arg(speed);
}

class Session {
public:
    Session()
    {
        write("en.txt", "The cat sat on\ta mat.");
        write("zh.txt", "中文，字你好。世界　大");
        write("gbk.txt", QByteArray::fromHex("d6d0cec4a3acd7d6c4e3bac3a1a3cec4"));
        write("mixed.txt", "ab中文cd字\r\nef你好gh");
        write("long.txt", QByteArray("abcdefghijklmnopqrstuvwxyz ").repeated(20));
        write("spaces.txt", "     \n   \n");
        // Stretches of spaces that deal empty reference lines (six characters to a line), in the
        // middle and as the last line in play.
        write("gaps.txt", "abcdef      ghijkl      mn");
        write("lastgap.txt", "ab\tdefghijk\n      mnopqr");
        // Copied from a web page, and two files joined: what GBK can't write is in neither mode.
        write("web.txt", "中\u00a0文\u200b，\ufeffab\u2028字한☺你\u2029好。");
        // GB18030 with four-byte sequences (a CJK extension A character, an emoji) and its euro sign.
        write("gb18030.txt", QByteArray::fromHex("d6d0 8139ee39 cec4 9439fc36 61 a2e3 62 d7d6"));
        QDir(f.dir.path()).mkdir(QStringLiteral("dir"));
    }

    struct Stats {
        int changes = 0;
        int completedLines = 0;
        int results = 0;
        int ticks = 0;
    } stats;

    QString run(const QList<Event>& events, int* failedAt = nullptr)
    {
        for (int k = 0; k < events.size(); ++k) {
            apply(events[k]);
            const QString problem = check(events[k]);
            if (!problem.isEmpty()) {
                if (failedAt)
                    *failedAt = k;
                return problem;
            }
        }
        return {};
    }

private:
    void write(const char* name, const QByteArray& bytes)
    {
        QFile file(f.dir.filePath(QString::fromLatin1(name)));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", name);
    }

    LineBox* focusLine() const { return f.focusLine(); }

public:
    int beeps() const { return f.services.beeps; }

private:
    void apply(const Event& e)
    {
        m_linesBefore = f.typed();
        m_beepsBefore = f.services.beeps;
        m_messagesBefore = int(f.services.messages.size());
        m_ticked = false;
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : f.form.get();
        LineBox* line = focusLine();
        const QString reference = line ? f.form->referenceLine(line->index())->text() : QString();
        const QString next = line && line->length() < reference.size() ? reference.mid(line->length(), 1) : QString();
        switch (e.kind) {
        case Event::TypeRight:
            if (next.isEmpty())
                break;
            if (next[0].unicode() < 0x80)
                QTest::keyClick(target, next[0].toLatin1());
            else
                FormFixture::commit(target, next);
            break;
        case Event::TypeWrong:
            QTest::keyClick(target, char(e.a));
            break;
        case Event::Key:
            QTest::keyClick(target, Qt::Key(e.a), Qt::KeyboardModifiers(e.b));
            break;
        case Event::Paste:
            QApplication::clipboard()->setText(e.text);
            QTest::keySequence(target, QKeySequence::Paste);
            break;
        case Event::Commit: {
            QString text = line ? reference.mid(line->length(), e.a) : QString();
            FormFixture::commit(target, text + e.text);
            break;
        }
        case Event::Preedit: {
            QInputMethodEvent event(e.text, {{QInputMethodEvent::Cursor, int(e.text.size()), 1, {}}});
            QApplication::sendEvent(target, &event);
            break;
        }
        case Event::Press: {
            if (e.a >= f.form->maxLines())
                break;
            LineBox* box = e.b ? f.form->typingLine(e.a) : f.form->referenceLine(e.a);
            const QPoint at = FormFixture::pointAt(box, e.c);
            QTest::mousePress(box->viewport(), Qt::LeftButton, {}, at);
            m_held = box->viewport();
            m_heldAt = at;
            break;
        }
        case Event::Release:
            if (m_held)
                QTest::mouseRelease(m_held, Qt::LeftButton, {}, m_heldAt);
            m_held = nullptr;
            break;
        case Event::Click:
        case Event::DoubleClick:
        case Event::Drag: {
            if (e.a >= f.form->maxLines())
                break;
            LineBox* box = e.b ? f.form->typingLine(e.a) : f.form->referenceLine(e.a);
            const QPoint from = FormFixture::pointAt(box, e.c);
            QTest::mousePress(box->viewport(), Qt::LeftButton, {}, from);
            if (e.kind == Event::DoubleClick) {
                QTest::mouseRelease(box->viewport(), Qt::LeftButton, {}, from);
                QTest::mouseDClick(box->viewport(), Qt::LeftButton, {}, from);
            } else if (e.kind == Event::Drag) {
                QTest::mouseMove(box->viewport(), FormFixture::pointAt(box, e.c + 3));
            }
            QTest::mouseRelease(box->viewport(), Qt::LeftButton, {},
                                e.kind == Event::Drag ? FormFixture::pointAt(box, e.c + 3) : from);
            break;
        }
        case Event::Begin:
            if (f.enabled("mBegin")) {
                m_start = f.services.clock;
                f.trigger("mBegin");
            }
            break;
        case Event::Stop:
            if (f.enabled("mStop"))
                f.trigger("mStop");
            break;
        case Event::Load:
            if (f.enabled("mEnglish")) {
                f.services.nextFiles = {e.b < 0 ? QString() : f.dir.filePath(files[e.b])};
                f.trigger(e.a ? "mChinese" : "mEnglish");
                f.services.nextFiles.clear();
            }
            break;
        case Event::Tick:
            f.services.clock += e.a;
            if (f.form->isTimerActive()) {
                f.form->tick();
                m_ticked = true;
            }
            break;
        case Event::Help:
            f.trigger("mHelp");
            break;
        }
    }

    QString check(const Event& e)
    {
        const Form1& form = *f.form;
        const bool running = f.enabled("mStop");

        // The menu matches one of the phases.
        QString menu;
        for (const char* c : {"mEnglish", "mChinese", "mBegin", "mStop", "mExit", "mHelp"})
            menu += f.enabled(c) ? QLatin1Char('1') : QLatin1Char('0');
        const QString expectedMenu = running ? "000101" : form.lineCount() == 0 ? "110011" : "111011";
        if (menu != expectedMenu)
            return QStringLiteral("menu %1, expected %2").arg(menu, expectedMenu);
        if (form.isTimerActive() != running)
            return "the timer runs outside a run or stands still in one";

        int firstUnfinished = -1;
        int wrongAdded = 0;
        const QStringList lines = f.typed();
        for (int i = 0; i < form.lineCount(); ++i) {
            const QString reference = form.referenceLine(i)->text();
            const LineBox* typing = form.typingLine(i);
            if (!typing->isVisibleTo(&form) || !form.referenceLine(i)->isVisibleTo(&form))
                return QStringLiteral("line %1 in play is hidden").arg(i);
            if (typing->length() > reference.size())
                return QStringLiteral("line %1 is longer than its reference").arg(i);
            if (firstUnfinished < 0 && typing->length() < reference.size())
                firstUnfinished = i;
            for (int j = 0; j < typing->length(); ++j) {
                const QColor expected = typing->text()[j] == reference[j] ? QColor(0, 255, 0) : QColor(255, 0, 0);
                if (typing->charColor(j) != expected)
                    return QStringLiteral("line %1, character %2 is coloured %3")
                        .arg(i)
                        .arg(j)
                        .arg(typing->charColor(j).name());
            }
            // Characters that came in this event: beyond what the line kept of its old text.
            const QString before = m_linesBefore.value(i);
            int kept = 0;
            while (kept < std::min(before.size(), lines[i].size()) && before[kept] == lines[i][kept])
                ++kept;
            if (e.kind == Event::Load || e.kind == Event::Begin)
                kept = int(lines[i].size());
            for (int j = kept; j < lines[i].size(); ++j)
                wrongAdded += lines[i][j] != reference[j];
        }
        const auto mode = form.textMode() == 1 ? PracticeText::Mode::English : PracticeText::Mode::Chinese;
        for (int i = 0; i < form.lineCount(); ++i) {
            for (const QChar c : form.referenceLine(i)->text()) {
                if (PracticeText::filter(mode, c) != c)
                    return QStringLiteral("line %1 holds U+%2, which the mode drops").arg(i).arg(c.unicode(), 4, 16);
            }
        }
        for (int i = form.lineCount(); i < form.maxLines(); ++i) {
            if (form.typingLine(i)->isVisibleTo(&form) || form.referenceLine(i)->isVisibleTo(&form))
                return QStringLiteral("line %1, out of play, is shown").arg(i);
        }
        if (f.services.beeps - m_beepsBefore != wrongAdded)
            return QStringLiteral("%1 beeps for %2 wrong characters typed")
                .arg(f.services.beeps - m_beepsBefore)
                .arg(wrongAdded);

        if (running && firstUnfinished >= 0) {
            LineBox* line = form.typingLine(firstUnfinished);
            if (f.focusLine() != line)
                return QStringLiteral("the focus is not in line %1, the first unfinished").arg(firstUnfinished);
            if (line->selStart() != line->length() || line->selLength() != 0)
                return QStringLiteral("caret %1 (+%2) is not at the end of line %3")
                    .arg(line->selStart())
                    .arg(line->selLength())
                    .arg(firstUnfinished);
            if (line->isLocked())
                return "the line to type in is locked";
            if (form.doneLength() > line->length())
                return QStringLiteral("DoneLength %1 beyond the line's %2").arg(form.doneLength()).arg(line->length());
        }
        if (!running) {
            for (int i = 0; i < form.maxLines(); ++i) {
                if (!form.typingLine(i)->isLocked() && m_everRan && i == 0)
                    return "a typing line is open outside a run";
            }
        }
        if (e.kind == Event::Begin && running)
            m_everRan = true;

        if (lines != m_linesBefore)
            ++stats.changes;
        stats.ticks += m_ticked;
        if (m_ticked) {
            const QString expected = expectedResult(form, m_start, f.services.clock);
            if (form.windowTitle() != expected)
                return QStringLiteral("caption \"%1\", expected \"%2\"").arg(form.windowTitle(), expected);
        }
        if (f.services.messages.size() > m_messagesBefore) {
            const auto& message = f.services.messages.last();
            if (message.title == u"考试结束") {
                ++stats.results;
                const QString expected = expectedResult(form, m_start, f.services.clock);
                if (message.text != expected)
                    return QStringLiteral("result \"%1\", expected \"%2\"").arg(message.text, expected);
            }
        }
        return {};
    }

    FormFixture f;
    QStringList m_linesBefore;
    int m_beepsBefore = 0;
    int m_messagesBefore = 0;
    bool m_ticked = false;
    bool m_everRan = false;
    qint64 m_start = 0;
    QPointer<QWidget> m_held;  // where the left button is held down
    QPoint m_heldAt;
};

// The shortest sub-list of events found that still fails: chunks removed while it fails.
QList<Event> shrink(QList<Event> events)
{
    QElapsedTimer budget;
    budget.start();
    for (qsizetype chunk = events.size() / 2; chunk >= 1 && budget.elapsed() < 120000; chunk /= 2) {
        for (qsizetype start = 0; start + chunk <= events.size() && budget.elapsed() < 120000;) {
            QList<Event> candidate = events;
            candidate.remove(start, chunk);
            if (!Session().run(candidate).isEmpty())
                events = candidate;
            else
                start += chunk;
        }
    }
    return events;
}

}  // namespace

class TestRandom : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void walk_data();
    void walk();
};

void TestRandom::walk_data()
{
    QTest::addColumn<quint32>("seed");
    const QString seeds = qEnvironmentVariable("CLAVORIN_RANDOM_SEEDS", QStringLiteral("1,2,3"));
    for (const QString& seed : seeds.split(QLatin1Char(',')))
        QTest::addRow("seed %s", qPrintable(seed)) << seed.toUInt();
}

void TestRandom::walk()
{
    QFETCH(quint32, seed);
    const int count = qEnvironmentVariableIntValue("CLAVORIN_RANDOM_EVENTS") > 0
                          ? qEnvironmentVariableIntValue("CLAVORIN_RANDOM_EVENTS")
                          : 1500;
    QRandomGenerator random(seed);
    QList<Event> events;
    events.reserve(count);
    // Start with a loaded text and a run, then anything.
    events << Event{Event::Load, 0, 0, 0, {}} << Event{Event::Begin, 0, 0, 0, {}};
    while (events.size() < count)
        events << randomEvent(random);

    int failedAt = -1;
    Session session;
    const QString problem = session.run(events, &failedAt);
    if (problem.isEmpty()) {
        qInfo("%d events: %d changed the typed text, %d ticks, %d results shown, %d beeps", int(events.size()),
              session.stats.changes, session.stats.ticks, session.stats.results, session.beeps());
        return;
    }
    const QList<Event> shortest = shrink(events.first(failedAt + 1));
    QString report = QStringLiteral("seed %1, event %2: %3\nshortest event list that fails (%4 events):\n")
                         .arg(seed)
                         .arg(failedAt)
                         .arg(problem)
                         .arg(shortest.size());
    for (const Event& e : shortest)
        report += QStringLiteral("  ") + describe(e) + QLatin1Char('\n');
    report += QStringLiteral("which fails with: ") + Session().run(shortest);
    QFAIL(qPrintable(report));
}

QTEST_MAIN(TestRandom)
#include "tst_random.moc"
