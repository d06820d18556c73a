#pragma once

#include <QDialog>
#include <QElapsedTimer>

#include <functional>

class QAbstractButton;
class QLabel;
class QPushButton;

// A modal message box for the program's messages, built from public parts: an icon, the text and
// an OK button, and for the result of a run a details part that a button opens. A one-line text
// (the result of a run) stays on one line where the screen is wide enough, and is broken only
// after its full-width commas where it is not. Keys pressed less than half a second after the last
// input before the box appeared are ignored, however late they are handled: they were meant for
// the line being typed, not as an answer to the box.
class MessageBox : public QDialog {
    Q_OBJECT

public:
    enum class Icon {
        Information,
        Warning,
    };

    static constexpr qint64 keyGuardMs = 500;

    MessageBox(Icon icon, const QString& title, const QString& text, QWidget* parent = nullptr);
    ~MessageBox() override;

    // A part under the text, closed until its button ("详细信息…") opens it; the box takes it.
    // copyText: what Ctrl+C copies of it, after the text.
    void setDetails(QWidget* details, const QString& copyText);
    QLabel* textLabel() const { return m_label; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* detailsButton() const { return m_detailsButton; }

    // From now on the application's key and button presses are watched for their time stamps
    // (the time of the press, not of its handling), from which the key guard counts. Without them
    // (events that carry no time) it counts from when the box was shown.
    static void watchInputTimes();

    // For tests: the width to fit the text into instead of the screen's, and the clock the key
    // guard reads (milliseconds).
    void setAvailableWidth(int width) { m_availableWidth = width; }
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

protected:
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitText();
    void showDetails(bool shown);
    int availableWidth() const;

    QString m_text;
    QLabel* m_label = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_detailsButton = nullptr;
    QWidget* m_details = nullptr;
    QString m_detailsText;
    int m_availableWidth = 0;
    std::function<qint64()> m_clock;
    qint64 m_shownAt = -1;
    qint64 m_inputBeforeShown = 0;  // time stamp of the last press before the box, 0 if none
};

// The text broken into lines after its full-width commas, as few lines as fit `width` pixels; a
// piece wider than that on its own stays whole.
QString breakAtCommas(const QString& text, const QFontMetrics& metrics, int width);
