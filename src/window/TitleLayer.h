#pragma once

#include <QImage>
#include <QLabel>

#include <memory>

// One layer of the window's title (highlight, shadow or face): the same text in the same large
// font, in the layer's colour. At that size Qt fills each glyph's outline anew on every draw, not
// from its glyph cache, and three layers would cost three fills. The layers of a title share one
// image of the text instead: the first to paint fills it, each recolours it to its own colour and
// draws it, and it is let go once the paint is over.
class TitleLayer final : public QLabel {
public:
    // What the layers of one title share while they paint.
    struct Shared {
        QImage text;  // the text's coverage in the alpha channel, the last layer's colour in the rest
        QString drawn;
        QFont font;
        bool releasing = false;
    };

    TitleLayer(const QString& text, const QColor& colour, std::shared_ptr<Shared> shared, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour;
    std::shared_ptr<Shared> m_shared;
};
