#pragma once

#include <QElapsedTimer>
#include <QMessageBox>

#include <functional>

// A modal message box for the program's messages. A one-line text (the result of a run) stays on
// one line where the screen is wide enough, and is broken only after its full-width commas where
// it is not. Keys pressed less than half a second after the last input before the box appeared are
// ignored, however late they are handled: they were meant for the line being typed, not as an
// answer to the box.
class MessageBox : public QMessageBox {
    Q_OBJECT

public:
    static constexpr qint64 keyGuardMs = 500;

    MessageBox(Icon icon, const QString& title, const QString& text, QWidget* parent = nullptr);
    ~MessageBox() override;

    // From now on the application's key and button presses are watched for their time stamps
    // (the time of the press, not of its handling), from which the key guard counts. Without them
    // (events that carry no time) it counts from when the box was shown.
    static void watchInputTimes();

    // For tests: the width to fit the text into instead of the screen's, and the clock the key
    // guard reads (milliseconds).
    void setAvailableWidth(int width) { m_availableWidth = width; }
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitText();
    int availableWidth() const;

    QString m_text;
    bool m_oneLine;
    int m_availableWidth = 0;
    std::function<qint64()> m_clock;
    qint64 m_shownAt = -1;
    qint64 m_inputBeforeShown = 0;  // time stamp of the last press before the box, 0 if none
};

// The text broken into lines after its full-width commas, as few lines as fit `width` pixels; a
// piece wider than that on its own stays whole.
QString breakAtCommas(const QString& text, const QFontMetrics& metrics, int width);
