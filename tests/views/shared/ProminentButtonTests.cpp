#include "views/shared/ProminentButton.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

// How much of the image the white text covers, in summed coverage of its pixels; the ends
// (where the rounded corners show what lies behind the button) are left out.
double whiteInk(const QImage& image) {
    constexpr int kEnds = 10;
    double ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = kEnds; x < image.width() - kEnds; ++x) {
            const QColor colour = image.pixelColor(x, y);
            ink += std::min({colour.redF(), colour.greenF(), colour.blueF()});
        }
    }
    return ink;
}

TEST(ProminentButtonTests, ATextWithRoomDrawsWhole) {
    for (const QString& text : {QStringLiteral("Analyze Again"), QStringLiteral("Analyze Video"),
                                QStringLiteral("Create Video"), QStringLiteral("Create Project")}) {
        ProminentButton button(text);
        button.resize(button.sizeHint().width() + 80, button.sizeHint().height());
        QPalette black = button.palette();
        black.setColor(QPalette::Highlight, Qt::black);
        button.setPalette(black);
        const QImage drawn = button.grab().toImage();

        // The same text drawn alone in the button's font.
        QImage alone(drawn.size(), QImage::Format_ARGB32_Premultiplied);
        alone.fill(Qt::black);
        QPainter painter(&alone);
        painter.setFont(button.font());
        painter.setPen(Qt::white);
        painter.drawText(alone.rect(), Qt::AlignCenter, text);
        painter.end();

        EXPECT_NEAR(whiteInk(drawn), whiteInk(alone), whiteInk(alone) * 0.05) << text.toStdString();
    }
}

} // namespace
} // namespace tavrin
