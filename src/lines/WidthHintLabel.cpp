/*
 * Floats a short note over the grid's lines: showAt places it and starts a single-shot timer,
 * whose timeout calls dismiss.
 */
#include "lines/WidthHintLabel.h"

#include <QApplication>

#include <algorithm>

WidthHintLabel::WidthHintLabel(QWidget* grid)
    : QLabel(grid)
{
    setObjectName(QStringLiteral("widthHint"));
    // The desktop's own font, not the lines': the hint is a remark, and must fit a narrow grid.
    QFont hintFont = QApplication::font();
    // With every property marked as set, none is inherited from the grid's line font.
    hintFont.setResolveMask(QFont::AllPropertiesResolved);
    setFont(hintFont);
    setFrameShape(QFrame::Box);
    setMargin(2);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xE1));
    pal.setColor(QPalette::WindowText, QColor(0xC0, 0, 0));
    setPalette(pal);
    hide();
    m_timer.setSingleShot(true);
    m_timer.setInterval(2500);
    connect(&m_timer, &QTimer::timeout, this, &WidthHintLabel::dismiss);
}

void WidthHintLabel::showAt(QPoint cell, int lineHeight, const QString& hint)
{
    setText(hint);
    adjustSize();
    const QWidget* grid = parentWidget();
    int y = cell.y() + lineHeight;
    if (y + height() > grid->height())
        y = cell.y() - lineHeight - height();
    // The inner max keeps the upper bound at 0 or more, as std::clamp requires, when the note is
    // wider than the grid.
    move(std::clamp(cell.x(), 0, std::max(0, grid->width() - width())), std::max(0, y));
    show();
    raise();
    // Restarts a countdown already running, so a newer hint gets its full time.
    m_timer.start();
}

void WidthHintLabel::dismiss()
{
    m_timer.stop();
    hide();
}
