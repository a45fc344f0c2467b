/*
 * Supplies the program's icon and its silver look. loadIcon() takes the bundled 32 x 32 image and
 * maps each pixel to an index in a sixteen-entry colour table. applicationIcon() wraps the result
 * in a QIcon. applySilverLook() switches to the Fusion style and installs one application-wide
 * palette.
 */
#include "window/app_look.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QStyleFactory>

#include <array>

namespace lumetra {

namespace {

// The sixteen colours of the icon; the first is the transparent background.
constexpr std::array<QRgb, 16> iconColours = {
    0x00000000, 0xFF000000, 0xFF404048, 0xFF707078, 0xFFA8A8B0, 0xFFE0E0E8, 0xFFFF0000, 0xFF800000,
    0xFFFFFF00, 0xFF00C000, 0xFF0060FF, 0xFFFFFFFF, 0xFF00FFFF, 0xFFFF8000, 0xFF8000FF, 0xFF008080,
};

// The artwork (lumetra/data/*.svg, rendered at 32 x 32 when the program is built) reduced to
// the sixteen colours: every pixel takes the nearest colour of the table, a pixel less than
// half covered stays transparent.
QImage loadIcon()
{
    // The conversion to ARGB32 lets pixel() give alpha and colour directly, whatever format the
    // resource was stored in.
    const QImage canvas = QImage(QStringLiteral(":/icons/org.example.centralcontrol.Lumetra.png"))
                              .convertToFormat(QImage::Format_ARGB32);
    // Any other size, including the null image of a missing or unreadable resource, yields an
    // empty image instead of a scaled one.
    if (canvas.size() != QSize(32, 32))
        return {};

    QImage icon(32, 32, QImage::Format_Indexed8);
    icon.setColorTable(QList<QRgb>(iconColours.begin(), iconColours.end()));
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const QRgb pixel = canvas.pixel(x, y);
            // Index 0 is the transparent entry; it stays for every pixel whose alpha is below 128.
            std::size_t best = 0;
            if (qAlpha(pixel) >= 128) {
                int bestDistance = INT_MAX;
                // The search starts at 1, so an opaque pixel is never mapped to the transparent
                // entry.
                for (std::size_t i = 1; i < iconColours.size(); ++i) {
                    const QRgb c = iconColours[i];
                    // Sum of the absolute channel differences, with alpha ignored; for example a
                    // pixel (10, 20, 30) against a colour (0, 0, 0) scores 60. The strict
                    // comparison below keeps the earlier entry on a tie.
                    const int distance = std::abs(qRed(c) - qRed(pixel)) +
                                         std::abs(qGreen(c) - qGreen(pixel)) +
                                         std::abs(qBlue(c) - qBlue(pixel));
                    if (distance < bestDistance) {
                        bestDistance = distance;
                        best = i;
                    }
                }
            }
            icon.setPixel(x, y, uint(best));
        }
    }
    return icon;
}

} // namespace

QIcon applicationIcon()
{
    return QIcon(QPixmap::fromImage(loadIcon()));
}

void applySilverLook()
{
    // If Fusion cannot be created, the current style stays.
    if (QStyle *style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(style);

    // setColor without a colour group sets every group, Disabled included, so a disabled control
    // gets the same colours as an enabled one; BatchLearnWindow overrides the Disabled group for
    // that reason.
    QPalette silver;
    silver.setColor(QPalette::Window, QColor(0xE3, 0xE3, 0xE8));
    silver.setColor(QPalette::WindowText, QColor(0x10, 0x10, 0x18));
    silver.setColor(QPalette::Base, Qt::white);
    silver.setColor(QPalette::AlternateBase, QColor(0xF2, 0xF2, 0xF5));
    silver.setColor(QPalette::Button, QColor(0xEC, 0xEC, 0xF0));
    silver.setColor(QPalette::ButtonText, QColor(0x10, 0x10, 0x18));
    silver.setColor(QPalette::Light, Qt::white);
    silver.setColor(QPalette::Midlight, QColor(0xF4, 0xF4, 0xF7));
    silver.setColor(QPalette::Mid, QColor(0xB4, 0xB4, 0xBE));
    silver.setColor(QPalette::Dark, QColor(0x9C, 0x9C, 0xA8));
    silver.setColor(QPalette::Shadow, QColor(0x60, 0x60, 0x6C));
    silver.setColor(QPalette::Highlight, QColor(0x9C, 0xA4, 0xBC));
    silver.setColor(QPalette::HighlightedText, Qt::black);
    silver.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE1));
    silver.setColor(QPalette::ToolTipText, Qt::black);
    // Set application-wide, so every widget without a palette of its own starts from these
    // colours.
    QApplication::setPalette(silver);
}

} // namespace lumetra
