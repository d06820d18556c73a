#include "window/WindowTitle.h"

#include "lines/Layout.h"
#include "window/TitleLayer.h"
#include "window/WindowServices.h"

#include <algorithm>
#include <memory>

WindowTitle::WindowTitle(const QString& family, QWidget* client)
    : m_family(family)
{
    const auto shared = std::make_shared<TitleLayer::Shared>();
    const auto layer = [&](const QString& name, const QColor& colour) {
        auto* label = new TitleLayer(applicationTitle(), colour, shared, client);
        label->setObjectName(name);
        return label;
    };
    m_highlight = layer(QStringLiteral("titleHighlight"), Qt::white);
    m_shadow = layer(QStringLiteral("titleShadow"), Qt::black);
    m_face = layer(QStringLiteral("titleFace"), Qt::blue);
}

void WindowTitle::setSize(int windowWidth)
{
    // Sized from the window's width; the face's size as the font gives it is the size of the
    // other two.
    m_width = windowWidth;
    QFont font(m_family);
    font.setPointSize(std::max(1, Layout::titlePointSize(Layout::fromPixels(windowWidth))));
    // Hinting means nothing at this size, and costs reading the face's hinting programs.
    font.setHintingPreference(QFont::PreferNoHinting);
    m_face->setFont(font);
    font.setPointSize(m_face->font().pointSize());
    m_shadow->setFont(font);
    m_highlight->setFont(font);
    // One text in one font: measured once, at this size a cost worth saving.
    m_face->adjustSize();
    m_shadow->resize(m_face->size());
    m_highlight->resize(m_face->size());
}

void WindowTitle::layOut(int windowWidth, int clientHeight)
{
    using namespace Layout;
    if (windowWidth != m_width)
        setSize(windowWidth);
    const int width = fromPixels(windowWidth);
    // Rounded to whole pixels once, so that both copies sit the same distance from the blue one.
    const int shadow = toPixels(shadowOffset(width));
    const QPoint at = toPixels(placeTitle(width, clientHeight, fromPixels(m_highlight->size())));
    m_face->move(at);
    m_highlight->move(at - QPoint(shadow, shadow));
    m_shadow->move(at + QPoint(shadow, shadow));
}

int WindowTitle::bottom() const
{
    return m_shadow->geometry().bottom();
}
