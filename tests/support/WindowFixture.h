#pragma once

#include "FakeServices.h"
#include "Files.h"
#include "Input.h"
#include "lines/Layout.h"
#include "window/TypingWindow.h"

#include <QAction>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// A part of a window by its object name, as the tests look for it; null where the window has none.
template <class Part> Part* partOf(const QWidget* window, const char* name)
{
    return window->findChild<Part*>(QString::fromLatin1(name));
}

// The window as every widget test builds it: shown, active, with the desktop services faked.
class WindowFixture {
public:
    // The offscreen platform draws a frame this wide around a window; the minimal one (the Windows
    // build's, under Wine) none.
    static int platformFrame() { return QGuiApplication::platformName() == QLatin1String("offscreen") ? 2 : 0; }
    // Whether the platform tells a window of the moves and resizes asked of its platform window,
    // as a desktop does: offscreen does, minimal doesn't.
    static bool platformMovesWindows() { return QGuiApplication::platformName() != QLatin1String("minimal"); }
    // Room for the menu bar: less than a line pair, so that it doesn't change how many fit.
    static constexpr int menuRoom = 30;

    // A screen whose client area holds `pairs` line pairs of `columns` single-byte characters.
    static QSize screenFor(int columns, int pairs)
    {
        using namespace Layout;
        return {2 * platformFrame() + toPixels(columns * twipsPerColumn),
                2 * platformFrame() + menuRoom + pairs * toPixels(pairHeight)};
    }

    enum Showing { Shown, NotShown };

    // Three line pairs of six single-byte or three double-byte characters by default. A window
    // not shown has no frame yet.
    explicit WindowFixture(QSize screen = screenFor(6, 3), Showing showing = Shown)
        : WindowFixture(QRect(QPoint(0, 0), screen), showing)
    {
    }
    explicit WindowFixture(QRect screen, Showing showing = Shown)
    {
        services.screen = screen;
        window = std::make_unique<TypingWindow>(services);
        if (showing == NotShown)
            return;
        window->showOnDesktop();
        if (!QTest::qWaitForWindowActive(window.get()))
            qFatal("the window did not become active");
    }

    // Loads a UTF-8 practice file through a menu command ("actionEnglish" or "actionChinese"):
    // QVERIFY(f.load(...)), as for trigger.
    [[nodiscard]] bool load(const char* action, const QString& text)
    {
        services.nextFiles = {writeFile(dir.path(), QStringLiteral("practice.txt"), text.toUtf8())};
        return trigger(action);
    }

    // Runs a menu command as a click on it does. False, with the reason, for a command that is
    // missing or disabled: QVERIFY(f.trigger(...)) stops the test there.
    [[nodiscard]] bool trigger(const char* name)
    {
        QAction* action = window->action(QString::fromLatin1(name));
        if (!action || !action->isEnabled()) {
            qWarning("%s is %s", name, action ? "disabled" : "not a menu command");
            return false;
        }
        action->trigger();
        return true;
    }

    bool enabled(const char* name) const { return command(name)->isEnabled(); }

    // The menu command of that object name; a name that is none is the test's own mistake.
    QAction* command(const char* name) const
    {
        QAction* action = window->action(QString::fromLatin1(name));
        if (!action)
            qFatal("%s is not a menu command", name);
        return action;
    }

    LineGrid& grid() const { return *window->grid(); }
    LineBox* typing(int i) const { return window->grid()->typingLine(i); }
    LineBox* reference(int i) const { return window->grid()->referenceLine(i); }
    LineBox* focusLine() const { return qobject_cast<LineBox*>(QApplication::focusWidget()); }

    // Index of the typing line that has the focus, -1 if none does.
    int focusIndex() const
    {
        LineBox* box = focusLine();
        return box && box == typing(box->index()) ? box->index() : -1;
    }

    QStringList typed() const { return window->grid()->typedTexts(); }

    QTemporaryDir dir;
    FakeServices services;
    std::unique_ptr<TypingWindow> window;
};
