/*
 * Paints a label's text by way of an image shared with other layers. A paint refills the image if
 * it no longer fits the label, rewrites its pixels in this layer's colour, then draws it. Since
 * the colour left behind is the last painter's, each paint must recolour before it draws.
 */
#include "window/TitleLayer.h"

#include <QPainter>
#include <QStyle>
#include <QTimer>

#include <array>

TitleLayer::TitleLayer(const QString& text, const QColor& colour, std::shared_ptr<Shared> shared, QWidget* parent)
    : QLabel(text, parent)
    , m_colour(colour)
    , m_shared(std::move(shared))
{
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, colour);
    setPalette(pal);
}

void TitleLayer::paintEvent(QPaintEvent* /*event*/)
{
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    Shared& shared = *m_shared;
    // A released image has size 0x0, so the next paint refills it. Alignment is not compared:
    // layers sharing an image must agree on it.
    if (shared.text.size() != pixels || shared.text.devicePixelRatio() != ratio || shared.drawn != text() ||
        shared.font != font()) {
        shared.text = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        shared.text.setDevicePixelRatio(ratio);
        shared.text.fill(Qt::transparent);
        // Laid out as the label itself would draw it.
        QPainter painter(&shared.text);
        painter.setFont(font());
        style()->drawItemText(&painter, contentsRect(), QStyle::visualAlignment(layoutDirection(), alignment()),
                              palette(), true, text(), foregroundRole());
        shared.drawn = text();
        shared.font = font();
    }
    // Recoloured where it stands: the coverage in the alpha channel stays as it was.
    std::array<QRgb, 256> premultiplied;
    // One entry per alpha value: a red of 255 at coverage 128 is stored as 128, as the
    // premultiplied format needs.
    for (int coverage = 0; coverage < 256; ++coverage)
        premultiplied[coverage] = qPremultiply(qRgba(m_colour.red(), m_colour.green(), m_colour.blue(), coverage));
    const int width = shared.text.width();
    for (int y = 0; y < shared.text.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(shared.text.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = premultiplied[qAlpha(line[x])];
    }
    QPainter(this).drawImage(0, 0, shared.text);
    // Kept for the layers that paint together; a later paint fills it anew.
    if (!shared.releasing) {
        shared.releasing = true;
        // Fires once control is back in the event loop; the flag keeps further layers from queuing
        // another release meanwhile.
        QTimer::singleShot(0, this, [held = m_shared] {
            held->text = QImage();
            held->releasing = false;
        });
    }
}
