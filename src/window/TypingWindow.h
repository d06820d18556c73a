#pragma once

#include "text/PracticeText.h"
#include "typing/LineChecker.h"
#include "typing/RunPhase.h"
#include "window/LineGrid.h"
#include "window/WindowServices.h"

#include <QMainWindow>
#include <QTimer>

#include <optional>

class MenuBar;
class QAction;
class QLabel;

// The typing-test window: the title, a full-screen grid of line pairs and a menu bar of six
// commands. It loads practice texts into the grid and runs the test: Begin starts the clock, the
// caption shows the figures every 100 ms, and Stop (or the last line) ends the run with the result.
class TypingWindow : public QMainWindow, private CheckingRun {
    Q_OBJECT

public:
    explicit TypingWindow(WindowServices& services, QWidget* parent = nullptr);

    // Shows the window as the desktop has it: covering the screen in a frame that offers nothing
    // but a caption, or maximised where the compositor places windows.
    void showOnDesktop();

    // The mode of the text loaded; none before the first.
    std::optional<PracticeText::Mode> mode() const { return m_mode; }
    RunPhase phase() const { return m_phase; }
    LineGrid* grid() const { return m_grid; }
    QWidget* clientArea() const { return m_client; }
    MenuBar* menu() const { return m_menuBar; }
    // The caption the window draws itself where the compositor would otherwise draw buttons on it;
    // null elsewhere.
    QLabel* caption() const { return m_caption; }
    QAction* action(const QString& objectName) const;
    // The title in its three copies: the white one up-left, the black one down-right, the blue face.
    QLabel* titleHighlight() const { return m_titleHighlight; }
    QLabel* titleShadow() const { return m_titleShadow; }
    QLabel* titleFace() const { return m_titleFace; }
    // Shown where no installed font lines the columns up exactly; null where one does.
    QLabel* fontNotice() const { return m_fontNotice; }
    // The clock reading of the last tick, whole seconds.
    qint64 lastTick() const { return m_lastTick; }
    bool isTicking() const { return m_tickTimer.isActive(); }

    // Lays the grid out again for the window manager's frame around the window, in pixels, as long
    // as no text has been loaded.
    void adaptToFrame(QMargins frame);

    // The menu commands, as a click on an enabled item runs them.
    void loadEnglish();
    void loadChinese();
    void begin();
    void stop();
    // One beat of the run's clock: the caption shows the figures so far.
    void tick();
    void help();
    void exit();

private:
    void setUpTitle();
    void buildMenu();
    // Lays the title and the grid out for a window of `outer` size in a frame of `frame`.
    void layOut(QSize outer, QMargins frame);
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Lets the user pick a practice file and deals its text for the mode into the grid; the mode
    // takes effect only when a text is loaded.
    void loadPracticeFile(PracticeText::Mode mode);
    // The six commands, the clock and the typing lines' locks, as the phase has them.
    void setPhase(RunPhase phase);
    QString currentResult() const;

    bool isRunning() const override;
    void beep() override;
    void finish() override;

    WindowServices& m_services;
    const WindowServices::Desktop m_desktop;
    // Where the compositor, not the program, places and sizes the window.
    const bool m_compositorPlaces;
    QWidget* m_menuArea = nullptr;
    QLabel* m_caption = nullptr;
    MenuBar* m_menuBar = nullptr;
    QWidget* m_client = nullptr;
    QLabel* m_titleHighlight = nullptr;
    QLabel* m_titleShadow = nullptr;
    QLabel* m_titleFace = nullptr;
    QLabel* m_fontNotice = nullptr;
    LineGrid* m_grid = nullptr;
    QFont m_lineFont;
    QMargins m_frame;
    QString m_dialogFilter;
    QString m_dialogFolder;
    QTimer m_tickTimer;

    QAction* m_actionEnglish = nullptr;
    QAction* m_actionChinese = nullptr;
    QAction* m_actionBegin = nullptr;
    QAction* m_actionStop = nullptr;
    QAction* m_actionExit = nullptr;
    QAction* m_actionHelp = nullptr;

    std::optional<PracticeText::Mode> m_mode;
    RunPhase m_phase = RunPhase::NoText;
    qint64 m_runStart = 0;  // clock reading at Begin, whole seconds
    qint64 m_lastTick = 0;  // clock reading of the last tick
};
