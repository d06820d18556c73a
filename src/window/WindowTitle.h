#pragma once

#include <QString>

class QLabel;
class QWidget;

// The window's title: the program's name, large, centred over the client area, in blue over a
// black shadow and a white highlight, each a layer of its own (TitleLayer) made in that order, so
// that whatever the window makes after them (the grid of lines) lies above all three.
class WindowTitle {
public:
    // In `family`, in the client area `client`.
    WindowTitle(const QString& family, QWidget* client);

    // Sized for a window `windowWidth` pixels wide and placed for a client area `clientHeight`
    // twips tall; the size is worked out again only when the width changes.
    void layOut(int windowWidth, int clientHeight);
    // The lowest pixel row the title covers, in the client area.
    int bottom() const;

private:
    void setSize(int windowWidth);

    QString m_family;
    QLabel* m_highlight = nullptr;
    QLabel* m_shadow = nullptr;
    QLabel* m_face = nullptr;
    int m_width = 0;  // the window width the title was sized for
};
