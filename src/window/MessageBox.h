#pragma once

#include "window/BoxIcon.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPushButton>

#include <functional>

class QAbstractButton;
class QLabel;
class QScrollArea;

// The button that opens a message box's details: a class of its own, so that a screen reader is
// told what it is (a button that expands something, not a check box).
class DetailsButton : public QPushButton {
    Q_OBJECT

public:
    using QPushButton::QPushButton;
};

// A modal message box for the program's messages, built from public parts: an icon, the text and
// an OK button, and for the result of a run a details part that a button opens. A one-line text
// (the result of a run) stays on one line where the screen is wide enough, and is broken only
// after its full-width commas where it is not. Keys pressed less than half a second after the last
// input before the box appeared are ignored, however late they are handled: they were meant for
// the line being typed, not as an answer to the box. Enter closes it, whichever button has the
// focus. A screen reader hears it as an alert and reads its text (the box's description); the
// details button as a button that opens and closes, expanded or collapsed. The box stays whole on
// the screen: the details scroll inside it where the screen is too small, and the box moves back
// into view where the window system lets it be placed. Where it doesn't (Wayland: compositors put a
// program's dialogs where they like), the box is shown inside its parent window instead, over the
// middle of it, on a veil that takes every click and key meant for the window.
class MessageBox : public QDialog {
    Q_OBJECT

public:
    static constexpr qint64 keyGuardMs = 500;

    MessageBox(BoxIcon icon, const QString& title, const QString& text, QWidget* parent = nullptr);
    ~MessageBox() override;

    // A part under the text, closed until its button ("详细信息…") opens it: made by `make` (its
    // parent given) when first opened. copyText: what Ctrl+C copies of it, after the text.
    void setDetails(std::function<QWidget*(QWidget*)> make, std::function<QString()> copyText);
    QString text() const { return m_text; }
    QLabel* textLabel() const { return m_label; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* detailsButton() const { return m_detailsButton; }
    // From now on shown inside the parent's window rather than as a window of its own.
    void showInsideWindow();
    bool isInsideWindow() const { return m_overlay != nullptr; }

    // The details part; null until first opened.
    QWidget* details() const { return m_details; }
    bool detailsShown() const { return m_detailsShown; }

    // For tests: the room on the screen to fit into instead of the screen's (its width for the text),
    // and the clock the key guard reads (milliseconds).
    void setAvailableGeometry(QRect room) { m_available = room; }
    void setAvailableWidth(int width) { m_available = QRect(0, 0, width, 100000); }
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void moveEvent(QMoveEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A key meant for the line being typed, not for the box (see above).
    bool keyOnItsWay(QObject* watched, QEvent* event) const;
    void fitText();
    void showDetails(bool shown);
    // The box within the screen: the details no taller than the room left, the box moved back into
    // view over its parent.
    void fitOnScreen();
    QRect availableGeometry() const;
    int availableWidth() const;

    QString m_text;
    QLabel* m_label = nullptr;
    QPushButton* m_ok = nullptr;
    DetailsButton* m_detailsButton = nullptr;
    std::function<QWidget*(QWidget*)> m_makeDetails;
    QScrollArea* m_detailsArea = nullptr;
    QWidget* m_details = nullptr;
    bool m_detailsShown = false;
    bool m_placedByGuess = false;  // placed with a typical frame, before the window manager's was known
    std::function<QString()> m_detailsText;
    QRect m_available;
    QWidget* m_overlay = nullptr;  // the veil over the parent window the box stands on, if it does
    std::function<qint64()> m_clock;
    qint64 m_shownAt = -1;
    qint64 m_inputBeforeShown = 0;  // time stamp of the last press before the box, 0 if none
};

// The text broken into lines after its full-width commas, as few lines as fit `width` pixels; a
// piece wider than that on its own stays whole.
QString breakAtCommas(const QString& text, const QFontMetrics& metrics, int width);
