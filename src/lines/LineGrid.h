#pragma once

#include "lines/Layout.h"
#include "lines/LineBox.h"
#include "lines/WidthHintLabel.h"
#include "typing/LineChecker.h"

#include <QFont>
#include <QVector>
#include <QWidget>

class QLabel;

// The line pairs of the window, down its client area: a grey reference line above each black
// typing line. Every pair exists from the start, hidden; a text shows its lines in the first
// pairs. The grid checks what is typed (LineChecker) and tells the run through CheckingRun.
class LineGrid : public QWidget, private CheckedLines {
    Q_OBJECT

public:
    // The face of the printable ASCII characters (LineFont::asciiFace) is chosen with the first text.
    LineGrid(CheckingRun& run, const QFont& font, QWidget* parent = nullptr);

    // Makes or removes pairs to hold as many as `grid` says, and places them; new pairs are
    // hidden and locked.
    void layOut(const Layout::Grid& grid);

    int capacity() const { return int(m_typingLines.size()); }
    int columns() const { return m_columns; }
    int pairsInPlay() const override { return m_inPlay; }
    LineBox* referenceLine(int i) const { return m_referenceLines.value(i); }
    LineBox* typingLine(int i) const { return m_typingLines.value(i); }
    const LineChecker& checker() const { return m_checker; }
    // The note shown for a moment under a wrong character that is the half- or full-width twin of
    // the one above it, or under a line typed into before Begin; hidden the rest of the time.
    QLabel* widthHint() const { return m_hint; }

    // A new text: every pair is emptied and hidden, in order (emptying a typing line is a change
    // like any other), then `lines` fill and show the first pairs. The focus stays where it is (the
    // lines are locked): Begin gives it to the first.
    void showText(const QStringList& lines);
    // A new run: the typing lines in play are emptied and checked from their first character.
    void clearTyping();
    // Locks every typing line; the focus leaves them for the window.
    void lockTyping();
    // Text typed before Begin, into a line or the window: a note says what opens the lines (it is
    // the first thing a new user does).
    void refuseInput();
    void unlockTyping(int i) override;
    void focusTyping(int i) override;
    // Tells screen readers that typing line i has the focus. The line may have had it all along
    // while they followed a menu command (Begin): they would otherwise not know where input goes.
    void announceFocus(int i);

    QStringList referenceTexts() const;
    QStringList typedTexts() const;

    // Where the input goes, in the grid's coordinates: the line pair of the first unfinished
    // typing line (the last pair when all are complete), from its start to a little past the caret.
    QRect inputArea() const;

Q_SIGNALS:
    // The input has gone on: a typing line has changed, or another has the focus.
    void inputMoved();

private:
    LineBox* makeLine(bool typing, int index);
    void connectLine(LineBox* box, bool typing);
    void showWidthHint(int i, int position, const QString& hint);
    void hideWidthHint();

    QString referenceText(int i) const override;
    QString typedText(int i) const override;
    void cutTyped(int i, int length) override;
    void typeAtEnd(int i, const QString& text) override;
    bool isInputMethodCommit() const override;
    bool isTypingShown(int i) const override;
    void colourTyped(int i, const CheckedRun& run) override;

    QStringList textsInPlay(const QVector<LineBox*>& lines) const;

    QFont m_font;
    QRawFont m_ascii;
    qreal m_columnWidth = 0;  // of a single-byte character in m_font; 0 until the first text
    QVector<LineBox*> m_referenceLines;
    QVector<LineBox*> m_typingLines;
    int m_columns = 0;
    int m_inPlay = 0;
    WidthHintLabel* m_hint = nullptr;
    LineChecker m_checker;
};
