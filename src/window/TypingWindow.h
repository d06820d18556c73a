#pragma once

#include "lines/LineGrid.h"
#include "text/PracticeText.h"
#include "typing/LineChecker.h"
#include "typing/RunPhase.h"
#include "typing/RunSession.h"
#include "window/WindowServices.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>

class MenuBar;
class QAction;
class QLabel;
class TextLoader;
class WindowCaption;
class WindowPlacement;
class WindowTitle;

// The typing-test window: the title, a full-screen grid of line pairs and a menu bar of six
// commands, put together. Its text loader reads practice texts, which it deals into the grid; its
// run session runs the test (Begin starts the clock, the caption shows the figures every 100 ms,
// and Stop or the last line ends the run), whose phases it shows in the menu and the lines.
class TypingWindow : public QMainWindow, private CheckingRun {
    Q_OBJECT

public:
    explicit TypingWindow(WindowServices& services, QWidget* parent = nullptr);
    ~TypingWindow() override;

    // Shows the window as the desktop has it (see WindowPlacement).
    void showOnDesktop();
    // Calls `work` once, after the window's first frame has been painted (or a second after it was
    // asked to, should the window not be painted by then): for start-up work the first frame
    // need not wait for.
    void onFirstFrame(std::function<void()> work);

    // The mode of the text loaded; none before the first.
    std::optional<PracticeText::Mode> mode() const { return m_session->mode(); }
    RunPhase phase() const { return m_session->phase(); }
    RunSession& session() const { return *m_session; }
    LineGrid* grid() const { return m_grid; }
    QAction* action(const QString& objectName) const;

    // The menu commands, as a click on an enabled item runs them.
    void loadEnglish();
    void loadChinese();
    void begin();
    void stop();
    void help();
    void exit();

private:
    void buildMenu();
    // What the window's room holds besides the client area (the frame, the menu bar), in twips.
    QMargins nonClient() const;
    // The grid the window's room holds now.
    Layout::Grid plannedGrid() const;
    // Lays the title and the grid out afresh for the window's room.
    void layOut();
    void layOut(const Layout::Grid& grid);
    // The window's room has changed: before a text, the grid is laid out for it; under a text,
    // which the grid keeps, the pair that takes the input is kept in sight.
    void roomChanged();
    // Moves the grid within the client area so that the line pair that takes the input, up to its
    // caret, is on screen, where the window or the screen has become smaller than the grid.
    void keepInputInView();
    void runAfterFirstFrame();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Lets the user pick a practice file and deals its text for the mode into the grid; the mode
    // takes effect only when a text is loaded.
    void loadPracticeFile(PracticeText::Mode mode);
    // The six commands and the typing lines' locks, as the phase has them.
    void phaseChanged(RunPhase phase);
    // A run's caption, written by the services where they can write it for less than the title.
    void writeCaption(const QString& caption);

    bool isRunning() const override;
    qint64 runMilliseconds() const override;
    void beep() override;
    void finish() override;

    WindowServices& m_services;
    std::function<void()> m_afterFirstFrame;
    WindowPlacement* m_placement = nullptr;
    QWidget* m_menuArea = nullptr;
    WindowCaption* m_caption = nullptr;
    MenuBar* m_menuBar = nullptr;
    QWidget* m_client = nullptr;
    std::unique_ptr<WindowTitle> m_title;
    QLabel* m_fontNotice = nullptr;
    LineGrid* m_grid = nullptr;
    QFont m_lineFont;
    RunSession* m_session = nullptr;
    std::unique_ptr<TextLoader> m_loader;

    QAction* m_actionEnglish = nullptr;
    QAction* m_actionChinese = nullptr;
    QAction* m_actionBegin = nullptr;
    QAction* m_actionStop = nullptr;
    QAction* m_actionExit = nullptr;
    QAction* m_actionHelp = nullptr;

    // Boxes and dialogs of the program's up now: the file dialog may be the desktop's own, which
    // Qt's modality doesn't know of.
    int m_dialogsUp = 0;
    struct DialogUp {
        explicit DialogUp(int& count)
            : count(count)
        {
            ++count;
        }
        ~DialogUp() { --count; }
        DialogUp(const DialogUp&) = delete;
        DialogUp& operator=(const DialogUp&) = delete;
        int& count;
    };
};
