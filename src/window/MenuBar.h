#pragma once

#include <QMenuBar>

// The window's menu bar: its commands with a diamond before, between and after them. The diamonds
// are drawn, not items, so that the keyboard and screen readers meet only the commands.
class MenuBar : public QMenuBar {
    Q_OBJECT

public:
    explicit MenuBar(QWidget* parent = nullptr);

    // Where the diamonds are drawn, in the bar's coordinates: one for each gap.
    QList<QRect> decorationRects() const;

    // Whether Alt pressed and released alone gives the keyboard to the bar (the desktop's way to
    // reach a menu without the mouse). Off during a run, where a stray Alt would take the keys
    // typed after it; the access keys of enabled commands work either way.
    bool altReachesBar() const { return m_altReachesBar; }
    void setAltReachesBar(bool reaches) { m_altReachesBar = reaches; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_altReachesBar = true;
};
