#pragma once

#include "LineBox.h"
#include "LineChecker.h"
#include "PracticeText.h"
#include "WindowServices.h"

#include <QMainWindow>
#include <QTimer>
#include <QVector>

class QAction;
class QLabel;

// The typing-test window: a full-screen grid of line pairs, a grey reference line above each
// typing line, under a menu bar of six commands.
class Form1 : public QMainWindow, private CheckedLines {
    Q_OBJECT

public:
    explicit Form1(WindowServices& services, QWidget* parent = nullptr);

    static QString appTitle() { return applicationTitle(); }

    int textMode() const { return TextMode; }
    int lineWidth() const { return LineWidth; }
    int maxLines() const { return MaxLines; }
    int lineCount() const override { return LineCount; }
    int curLength() const { return m_checker.curLength(); }
    int doneLength() const { return m_checker.doneLength(); }
    qint64 nowTime() const { return NowTime; }
    bool isTimerActive() const { return Timer1.isActive(); }

    LineBox* referenceLine(int i) const { return rText1.value(i); }
    LineBox* typingLine(int i) const { return rText2.value(i); }
    QLabel* titleLabel(int n) const;  // 1, 2 or 3
    QWidget* clientArea() const { return m_client; }
    QAction* command(const QString& name) const;

    // Lays the grid out again for the window manager's frame around the window, in pixels, as long
    // as no text has been loaded.
    void adaptToFrame(QMargins frame);

    // The menu commands, as a click on an enabled item runs them.
    void english();
    void chinese();
    void begin();
    void stop() override;
    // One beat of the run's clock: the caption shows the figures so far.
    void tick();
    void help();
    void exitProgram();

private:
    void Load();
    void layOut(QMargins frame);
    void moveEvent(QMoveEvent* event) override;
    void buildMenu();
    LineBox* makeLine(bool typing, int index);
    // Lets the user pick a practice file and deals its text for the mode into the grid; the mode
    // takes effect only when a text is loaded.
    void DataLoad(PracticeText::Mode mode);
    void connectLine(LineBox* box, bool typing);
    QStringList referenceTexts() const;
    QStringList typedTexts() const;

    // The grid as the checking sees it.
    QString referenceText(int i) const override;
    QString typedText(int i) const override;
    void cutTyped(int i, int length) override;
    bool isTypingShown(int i) const override;
    void colourTyped(int i, int position, int count, bool right) override;
    void beep() override;
    void unlockTyping(int i) override;
    void focusTyping(int i) override;
    void moveCaretToEnd(int i) override;
    bool isStopEnabled() const override;

    WindowServices& m_services;
    QWidget* m_client = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QVector<LineBox*> rText1;
    QVector<LineBox*> rText2;
    QFont m_lineFont;
    QMargins m_frame;
    QString m_dialogFilter;
    QString m_dialogInitialDir;
    QTimer Timer1;

    QAction* mEnglish = nullptr;
    QAction* mChinese = nullptr;
    QAction* mBegin = nullptr;
    QAction* mStop = nullptr;
    QAction* mExit = nullptr;
    QAction* mHelp = nullptr;

    int TextMode = 0;      // 1 English, 2 Chinese
    int LineWidth = 0;     // single-byte characters to a line
    int MaxLines = 0;      // line pairs the window holds
    int LineCount = 0;     // line pairs in play for the loaded text
    qint64 StartTime = 0;  // clock reading at Begin, whole seconds
    qint64 NowTime = 0;    // clock reading of the last tick
    LineChecker m_checker{*this};
};
