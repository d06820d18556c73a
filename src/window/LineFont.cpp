#include "window/LineFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>

namespace LineFont {

QStringList candidateFamilies()
{
    return {QStringLiteral("SimSun"),         QStringLiteral("宋体"),           QStringLiteral("NSimSun"),
            QStringLiteral("AR PL UMing CN"), QStringLiteral("AR PL UMing TW"), QStringLiteral("AR PL SungtiL GB")};
}

QFont make(const QString& family, int pixelSize)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setStyleHint(QFont::TypeWriter, QFont::PreferMatch);
    // Full hinting rounds the Latin advance down a pixel and breaks the 1:2 grid.
    font.setHintingPreference(QFont::PreferVerticalHinting);
    font.setKerning(false);
    return font;
}

bool fits(const QFont& font)
{
    const QFontMetricsF metrics(font);
    if (metrics.height() > maxHeight)
        return false;
    const qreal half = metrics.horizontalAdvance(QLatin1Char('a'));
    if (half <= 0 || half != qRound(half))
        return false;
    // Every printable ASCII character and the common double-byte shapes must sit on the grid.
    for (char16_t c = 0x20; c < 0x7f; ++c) {
        if (metrics.horizontalAdvance(QChar(c)) != half)
            return false;
    }
    for (const QChar c : QStringLiteral("中文，。！？、“”‘’…—　")) {
        if (metrics.horizontalAdvance(c) != 2 * half)
            return false;
    }
    return true;
}

QFont choose()
{
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : candidateFamilies()) {
        if (!installed.contains(family, Qt::CaseInsensitive))
            continue;
        for (int size = preferredPixelSize; size >= smallestPixelSize; --size) {
            const QFont font = make(family, size);
            if (QFontInfo(font).family().compare(family, Qt::CaseInsensitive) == 0 && fits(font))
                return font;
        }
    }
    qWarning("No installed font lines up Latin and Chinese columns; install fonts-arphic-uming.");
    QFont fallback = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fallback.setPixelSize(preferredPixelSize);
    return fallback;
}

}  // namespace LineFont
