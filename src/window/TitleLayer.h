#pragma once

#include <QImage>
#include <QLabel>

#include <memory>

// One layer of the window's title (highlight, shadow or face): the same text in the same large
// font, in the layer's colour. At that size Qt fills every glyph's outline anew on each draw
// instead of taking it from its glyph cache, and three layers cost three fills; the layers share
// one coverage mask instead, filled by whichever paints first, and each keeps it in its colour.
class TitleLayer final : public QLabel {
public:
    // What the layers of one title share.
    struct Mask {
        QImage coverage;  // the text's coverage, in the alpha channel
        QString text;
        QFont font;
        int generation = 0;
    };

    TitleLayer(const QString& text, const QColor& colour, std::shared_ptr<Mask> mask, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour;
    std::shared_ptr<Mask> m_mask;
    QImage m_image;  // the mask in this layer's colour
    int m_generation = -1;
};
