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

protected:
    void paintEvent(QPaintEvent* event) override;
};
