#pragma once

#include "window/CaptionColours.h"

#include <QLabel>

// The caption a window draws itself where nothing else draws one (on Wayland, where the compositor
// draws no title bars): the window's title, which during a run holds the live figures, across the
// window's top. Bold in the desktop's own font, as title bars are, in the theme's selection colours
// made readable (CaptionColours).
class WindowCaption : public QLabel {
    Q_OBJECT

public:
    // Follows `window`'s title.
    WindowCaption(QWidget* window, QWidget* parent);

    // The colours it is drawn in now.
    CaptionColours colours() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
