// A seeded, reproducible walk through everything a user can do to the window, checking after
// every event what must always hold. CLAVORIN_RANDOM_SEEDS (comma-separated) and
// CLAVORIN_RANDOM_EVENTS set the walk; a failure prints the shortest event list found that still
// fails.

#include "Lines.h"
#include "WindowFixture.h"
#include "text/TextFile.h"
#include "typing/Score.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMimeData>
#include <QPointer>
#include <QRandomGenerator>

#include <cmath>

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
        StrayAlt,  // Alt pressed and released alone, during a run
        Resize,    // the desktop resizes the window: a and b, width and height in % of the screen's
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
    static const char* names[] = {"TypeRight", "TypeWrong",   "Key",  "Paste", "Commit",   "Preedit",
                                  "Click",     "DoubleClick", "Drag", "Press", "Release",  "Begin",
                                  "Stop",      "Load",        "Tick", "Help",  "StrayAlt", "Resize"};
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
    } else if (roll < 96) {
        e.kind = Event::Tick;
        e.a = random.bounded(3);
    } else if (roll < 98) {
        e.kind = Event::StrayAlt;
    } else if (roll < 99) {
        e.kind = Event::Resize;
        e.a = random.bounded(50, 131);
        e.b = random.bounded(50, 131);
    } else {
        e.kind = Event::Help;
    }
    return e;
}

// The result text computed afresh from what the lines show.
QString expectedResult(const WindowFixture& f, qint64 start, qint64 now)
{
    // The lines in play as the boxes show them, through the program's own score code (proven on its
    // own by hand-computed rows in tst_score): what is checked here is that the window feeds it the
    // right lines, the run's start, the time and the mode.
    QStringList references;
    QStringList typed;
    for (int i = 0; i < f.grid().pairsInPlay(); ++i) {
        references << f.reference(i)->text();
        typed << f.typing(i)->text();
    }
    const Score score = computeScore(references, typed, start, now);
    return resultText(score, f.window->mode().value_or(PracticeText::Mode::Chinese));
}

class Session {
public:
    Session()
    {
        write(QStringLiteral("en.txt"), "The cat sat on\ta mat.");
        write(QStringLiteral("zh.txt"), "中文，字你好。世界　大");
        write(QStringLiteral("gbk.txt"), QByteArray::fromHex("d6d0cec4a3acd7d6c4e3bac3a1a3cec4"));
        write(QStringLiteral("mixed.txt"), "ab中文cd字\r\nef你好gh");
        write(QStringLiteral("long.txt"), QByteArray("abcdefghijklmnopqrstuvwxyz ").repeated(20));
        write(QStringLiteral("spaces.txt"), "     \n   \n");
        // Stretches of spaces that deal empty reference lines (six characters to a line), in the
        // middle and as the last line in play.
        write(QStringLiteral("gaps.txt"), "abcdef      ghijkl      mn");
        write(QStringLiteral("lastgap.txt"), "ab\tdefghijk\n      mnopqr");
        // Copied from a web page, and two files joined: what GBK can't write is in neither mode.
        write(QStringLiteral("web.txt"), "中\u00a0文\u200b，\ufeffab\u2028字한☺你\u2029好。");
        // GB18030 with four-byte sequences (a CJK extension A character, an emoji) and its euro sign.
        write(QStringLiteral("gb18030.txt"), QByteArray::fromHex("d6d0 8139ee39 cec4 9439fc36 61 a2e3 62 d7d6"));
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
    void write(const QString& name, const QByteArray& bytes) { writeFile(f.dir.path(), name, bytes); }

    LineBox* focusLine() const { return f.focusLine(); }

    // The walk triggers only enabled commands: one that can't be is the walk's own fault, and no
    // later event would mean anything.
    void mustTrigger(const char* name)
    {
        if (!f.trigger(name))
            qFatal("the walk triggered %s, which is missing or disabled", name);
    }

public:
    int beeps() const { return f.services.beeps; }

private:
    void apply(const Event& e)
    {
        m_linesBefore = f.typed();
        m_beepsBefore = f.services.beeps;
        m_messagesBefore = int(f.services.messages.size());
        m_ticked = false;
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : f.window.get();
        LineBox* line = focusLine();
        const QString reference = line ? f.reference(line->index())->text() : QString();
        const QString next = line && line->length() < reference.size() ? reference.mid(line->length(), 1) : QString();
        switch (e.kind) {
        case Event::TypeRight:
            if (next.isEmpty())
                break;
            if (next[0].unicode() < 0x80)
                QTest::keyClick(target, next[0].toLatin1());
            else
                Input::commit(target, next);
            break;
        case Event::TypeWrong:
            QTest::keyClick(target, char(e.a));
            break;
        case Event::Key:
            QTest::keyClick(target, Qt::Key(e.a), Qt::KeyboardModifiers(e.b));
            break;
        case Event::Paste:
            Input::paste(target, e.text);
            break;
        case Event::Commit: {
            QString text = line ? reference.mid(line->length(), e.a) : QString();
            Input::commit(target, text + e.text);
            break;
        }
        case Event::Preedit:
            Input::preedit(target, e.text);
            break;
        case Event::Press: {
            if (e.a >= f.grid().capacity())
                break;
            m_held = e.b ? f.typing(e.a) : f.reference(e.a);
            m_heldAt = e.c;
            Input::press(m_held, m_heldAt);
            break;
        }
        case Event::Release:
            if (m_held)
                Input::release(m_held, m_heldAt);
            m_held = nullptr;
            break;
        case Event::Click:
        case Event::DoubleClick:
        case Event::Drag: {
            if (e.a >= f.grid().capacity())
                break;
            LineBox* box = e.b ? f.typing(e.a) : f.reference(e.a);
            if (e.kind == Event::Click)
                Input::click(box, e.c);
            else if (e.kind == Event::DoubleClick)
                Input::doubleClick(box, e.c);
            else
                Input::drag(box, e.c, e.c + 3);
            break;
        }
        case Event::Begin:
            if (f.enabled("actionBegin")) {
                m_start = f.services.clock;
                mustTrigger("actionBegin");
                m_running = true;
            }
            break;
        case Event::Stop:
            if (f.enabled("actionStop")) {
                mustTrigger("actionStop");
                m_running = false;
            }
            break;
        case Event::Load:
            if (f.enabled("actionEnglish")) {
                f.services.nextFiles = {e.b < 0 ? QString() : f.dir.filePath(files[e.b])};
                mustTrigger(e.a ? "actionChinese" : "actionEnglish");
                f.services.nextFiles.clear();
            }
            break;
        case Event::Tick:
            f.services.clock += e.a;
            if (f.window->session().isTicking()) {
                f.window->session().tick();
                m_ticked = true;
            }
            break;
        case Event::Help:
            mustTrigger("actionHelp");
            break;
        case Event::Resize: {
            const QSize size(f.services.screen.width() * e.a / 100, f.services.screen.height() * e.b / 100);
            QWindow* handle = f.window->windowHandle();
            handle->setWindowState(Qt::WindowNoState);
            handle->resize(size);
            // Qt may keep a window above a least size of its own: the walk goes on with the size
            // it has.
            (void)QTest::qWaitFor([&] { return f.window->size() == size; }, 200);
            break;
        }
        case Event::StrayAlt:
            // Outside a run Alt gives the keyboard to the menu, whose letters the walk doesn't follow.
            if (!m_running)
                break;
            QTest::keyPress(target, Qt::Key_Alt, Qt::AltModifier);
            QTest::keyRelease(QApplication::focusWidget() ? QApplication::focusWidget() : target, Qt::Key_Alt);
            break;
        }
    }

    QString check(const Event& e)
    {
        const LineGrid& grid = f.grid();
        const RunPhase phase = f.window->phase();
        // Completing the last line ends the run with its result.
        for (qsizetype k = m_messagesBefore; k < f.services.messages.size(); ++k)
            m_running = m_running && f.services.messages[k].title != u"考试结束";
        const bool running = phase == RunPhase::Running;

        // The phase is the one the window is in, and the menu is that phase's.
        const RunPhase expectedPhase = m_running                 ? RunPhase::Running
                                       : grid.pairsInPlay() == 0 ? RunPhase::NoText
                                                                 : RunPhase::Ready;
        if (phase != expectedPhase)
            return QStringLiteral("phase %1, expected %2").arg(int(phase)).arg(int(expectedPhase));
        const EnabledCommands enabled = enabledCommands(phase);
        const bool menuMatches = f.enabled("actionEnglish") == enabled.english &&
                                 f.enabled("actionChinese") == enabled.chinese &&
                                 f.enabled("actionBegin") == enabled.begin && f.enabled("actionStop") == enabled.stop &&
                                 f.enabled("actionExit") == enabled.exit && f.enabled("actionHelp") == enabled.help;
        if (!menuMatches)
            return "the menu is not the phase's";
        if (f.window->session().isTicking() != running)
            return "the timer runs outside a run or stands still in one";

        int wrongAdded = 0;
        const QStringList lines = f.typed();
        for (int i = 0; i < grid.pairsInPlay(); ++i) {
            const QString reference = f.reference(i)->text();
            const LineBox* typing = f.typing(i);
            if (!typing->isVisibleTo(&grid) || !f.reference(i)->isVisibleTo(&grid))
                return QStringLiteral("line %1 in play is hidden").arg(i);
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
        const auto mode = f.window->mode().value_or(PracticeText::Mode::English);
        for (int i = 0; i < grid.pairsInPlay(); ++i) {
            for (const QChar c : f.reference(i)->text()) {
                if (PracticeText::filter(mode, c) != c)
                    return QStringLiteral("line %1 holds U+%2, which the mode drops").arg(i).arg(c.unicode(), 4, 16);
            }
        }
        for (int i = grid.pairsInPlay(); i < grid.capacity(); ++i) {
            if (f.typing(i)->isVisibleTo(&grid) || f.reference(i)->isVisibleTo(&grid))
                return QStringLiteral("line %1, out of play, is shown").arg(i);
        }
        if (f.services.beeps - m_beepsBefore != wrongAdded)
            return QStringLiteral("%1 beeps for %2 wrong characters typed")
                .arg(f.services.beeps - m_beepsBefore)
                .arg(wrongAdded);

        if (const QString violation = runInvariantViolation(f); !violation.isEmpty())
            return violation;
        if (const QString hidden = inputOutOfSight(); !hidden.isEmpty())
            return hidden;
        if (!running) {
            for (int i = 0; i < grid.capacity(); ++i) {
                if (!f.typing(i)->isLocked())
                    return QStringLiteral("typing line %1 is open outside a run").arg(i);
            }
        }

        if (lines != m_linesBefore)
            ++stats.changes;
        stats.ticks += m_ticked;
        if (m_ticked) {
            const QString expected = expectedResult(f, m_start, f.services.clock);
            if (f.window->windowTitle() != expected)
                return QStringLiteral("caption \"%1\", expected \"%2\"").arg(f.window->windowTitle(), expected);
        }
        if (f.services.messages.size() > m_messagesBefore) {
            const auto& message = f.services.messages.last();
            if (message.title == u"考试结束") {
                ++stats.results;
                const QString expected = expectedResult(f, m_start, f.services.clock);
                if (message.text != expected)
                    return QStringLiteral("result \"%1\", expected \"%2\"").arg(message.text, expected);
            }
        }
        return {};
    }

    // During a run, the line that takes the input shows in the window as far as its caret, however
    // the window has been resized (where the window holds a line pair and a few columns at all).
    QString inputOutOfSight() const
    {
        const LineBox* line = f.focusLine();
        if (!m_running || !line || line != f.typing(line->index()))
            return {};
        const QWidget* client = partOf<QWidget>(f.window.get(), "clientArea");
        const QRect visible = client->rect();
        const QPoint top = line->mapTo(client, QPoint(0, 0));
        const int caret = line->mapTo(client, line->caretRect().topLeft()).x();
        if (visible.height() >= 2 * line->height() && (top.y() < 0 || top.y() + line->height() > visible.height()))
            return QStringLiteral("typing line %1 at y %2, out of the window's %3 pixels")
                .arg(line->index())
                .arg(top.y())
                .arg(visible.height());
        if (visible.width() >= 60 && (caret < 0 || caret >= visible.width()))
            return QStringLiteral("the caret of typing line %1 at x %2, out of the window's %3 pixels")
                .arg(line->index())
                .arg(caret)
                .arg(visible.width());
        return {};
    }

    WindowFixture f;
    QStringList m_linesBefore;
    int m_beepsBefore = 0;
    int m_messagesBefore = 0;
    bool m_ticked = false;
    bool m_running = false;  // the walk's own account of whether a run is under way
    qint64 m_start = 0;
    QPointer<LineBox> m_held;  // where the left button is held down
    int m_heldAt = 0;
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
