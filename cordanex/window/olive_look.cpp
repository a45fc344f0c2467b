#include "window/olive_look.h"

#include <QApplication>
#include <QStyleFactory>

namespace cordanex {

QPalette olivePalette(const QPalette &systemPalette)
{
    const QColor frame(oliveFrameColour);
    QPalette palette = systemPalette;
    // Button faces are a light wash of the frame colour, as in the olive scheme, so that
    // black captions keep their contrast; selections and focus take the frame colour itself.
    const auto wash = [&frame](int whiteParts) {
        const int parts = whiteParts + 1;
        return QColor::fromRgb((frame.red() + whiteParts * 255) / parts,
                               (frame.green() + whiteParts * 255) / parts,
                               (frame.blue() + whiteParts * 255) / parts);
    };
    const QColor face = wash(1);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Button, face);
        palette.setColor(group, QPalette::ButtonText, Qt::black);
        palette.setColor(group, QPalette::Base, Qt::white);
        palette.setColor(group, QPalette::Text, Qt::black);
        palette.setColor(group, QPalette::WindowText, Qt::black);
        palette.setColor(group, QPalette::Highlight, frame.darker(135));
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
        palette.setColor(group, QPalette::Light, face.lighter(110));
        palette.setColor(group, QPalette::Midlight, face);
        palette.setColor(group, QPalette::Mid, frame);
        palette.setColor(group, QPalette::Dark, frame.darker(150));
    }
    palette.setColor(QPalette::Disabled, QPalette::Button, wash(3));
    return palette;
}

void installOliveLook(QApplication &application)
{
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion); // the application takes ownership
    application.setPalette(olivePalette(QApplication::palette()));
}

QImage applicationIconImage()
{
    // The artwork (cordanex/data/*.svg), rendered at 128 x 128 when the program is built.
    return QImage(QStringLiteral(":/icons/org.example.centralcontrol.Cordanex.png"))
        .convertToFormat(QImage::Format_ARGB32);
}

QIcon applicationIcon()
{
    return QIcon(QPixmap::fromImage(applicationIconImage()));
}

} // namespace cordanex
