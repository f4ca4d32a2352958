#include "app/Appearance.h"
#include "app/ApplicationStyle.h"
#include "app/ContrastRatio.h"

#include <QCheckBox>
#include <QImage>
#include <QPainter>
#include <QStyleOptionButton>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

TEST(ContrastRatioTests, FollowsTheWebContentGuidelinesFigures) {
    struct Case {
        QColor first;
        QColor second;
        double ratio;
    };
    const Case cases[] = {
        {Qt::black, Qt::white, 21.0},
        {QColor(0x77, 0x77, 0x77), Qt::white, 4.48},
        {QColor(0x1E, 0x1E, 0x1F), QColor(0x28, 0x28, 0x2A), 1.13},
        {QColor(0x33, 0x66, 0x99), QColor(0x33, 0x66, 0x99), 1.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(contrastRatio(c.first, c.second), c.ratio, 0.01)
            << c.first.name().toStdString();
        EXPECT_DOUBLE_EQ(contrastRatio(c.first, c.second), contrastRatio(c.second, c.first));
    }
}

// An unchecked box as the style draws it on the window's colour, and the colour it drew at
// the middle of the box's left edge.
QColor drawnOutline(QStyle& style, const QPalette& palette) {
    QCheckBox box;
    box.setPalette(palette);
    QStyleOptionButton option;
    option.initFrom(&box);
    option.state |= QStyle::State_Off | QStyle::State_Enabled;
    option.rect = QRect(4, 4, 16, 16);
    QImage canvas(24, 24, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(palette.color(QPalette::Window));
    QPainter painter(&canvas);
    style.drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, &box);
    painter.end();
    return canvas.pixelColor(4, 12);
}

TEST(ApplicationStyleTests, UncheckedBoxesStandOutFromWindowAndCardInBothAppearances) {
    ApplicationStyle style;
    for (const auto appearance : {Preferences::Appearance::dark, Preferences::Appearance::light}) {
        SCOPED_TRACE(int(appearance));
        const QPalette palette = *appearancePalette(appearance);
        const QColor window = palette.color(QPalette::Window);
        const QColor base = palette.color(QPalette::Base);
        // A card lays the control background at half strength over the window.
        const QColor card((window.red() + base.red()) / 2, (window.green() + base.green()) / 2,
                          (window.blue() + base.blue()) / 2);
        const QColor outline = drawnOutline(style, palette);
        for (const QColor& behind : {window, card, base})
            EXPECT_GE(contrastRatio(outline, behind), 3.0)
                << outline.name().toStdString() << " on " << behind.name().toStdString();
    }
}

} // namespace
} // namespace tavrin
