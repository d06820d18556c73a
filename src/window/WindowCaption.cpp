#include "window/WindowCaption.h"

#include <QApplication>
#include <QPainter>

WindowCaption::WindowCaption(QWidget* window, QWidget* parent)
    : QLabel(window->windowTitle(), parent)
{
    setObjectName(QStringLiteral("caption"));
    setAlignment(Qt::AlignCenter);
    setMargin(4);
    // Not the lines' thin Song face, which the menu around it has: a face made for reading.
    QFont bold = QApplication::font();
    bold.setBold(true);
    setFont(bold);
    connect(window, &QWidget::windowTitleChanged, this, &QLabel::setText);
}

CaptionColours WindowCaption::colours() const
{
    // Worked out at each paint from the palette the label has then, rather than set on it as a
    // palette of its own: a palette set on a widget no longer follows the application's.
    return captionColours(palette());
}

void WindowCaption::paintEvent(QPaintEvent*)
{
    const CaptionColours now = colours();
    QPainter painter(this);
    painter.fillRect(rect(), now.background);
    painter.setPen(now.text);
    painter.drawText(contentsRect().marginsRemoved(QMargins(margin(), margin(), margin(), margin())), int(alignment()),
                     text());
}
