#pragma once

#include <QLabel>
#include <QTimer>

// The remark a wrong character gets where it is the other width of the one above it (a fullwidth
// letter under a halfwidth one): shown under the character for a moment, over it on the last line.
class WidthHintLabel : public QLabel {
public:
    explicit WidthHintLabel(QWidget* grid);

    // `hint` beside a cell whose top left is `cell` in the grid, in a line `lineHeight` tall; never
    // past the grid's sides.
    void showAt(QPoint cell, int lineHeight, const QString& hint);
    void dismiss();

private:
    QTimer m_timer;
};
