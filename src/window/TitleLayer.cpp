#include "window/TitleLayer.h"

#include <QPainter>
#include <QStyle>

TitleLayer::TitleLayer(const QString& text, const QColor& colour, std::shared_ptr<Mask> mask, QWidget* parent)
    : QLabel(text, parent)
    , m_colour(colour)
    , m_mask(std::move(mask))
{
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, colour);
    setPalette(pal);
}

void TitleLayer::paintEvent(QPaintEvent* /*event*/)
{
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    Mask& mask = *m_mask;
    if (mask.coverage.size() != pixels || mask.coverage.devicePixelRatio() != ratio || mask.text != text() ||
        mask.font != font()) {
        mask.coverage = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        mask.coverage.setDevicePixelRatio(ratio);
        mask.coverage.fill(Qt::transparent);
        // Laid out as the label itself would draw it.
        QPainter painter(&mask.coverage);
        painter.setFont(font());
        style()->drawItemText(&painter, contentsRect(), QStyle::visualAlignment(layoutDirection(), alignment()),
                              palette(), true, text(), foregroundRole());
        mask.text = text();
        mask.font = font();
        ++mask.generation;
    }
    if (m_generation != mask.generation) {
        m_image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_image.setDevicePixelRatio(ratio);
        m_image.fill(m_colour);
        QPainter painter(&m_image);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.drawImage(0, 0, mask.coverage);
        m_generation = mask.generation;
    }
    QPainter(this).drawImage(0, 0, m_image);
}
