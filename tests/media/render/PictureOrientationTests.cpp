#include "media/render/PictureOrientation.h"

#include <gtest/gtest.h>

#include <QImage>

namespace tavrin {
namespace {

// Every quarter turn and mirror, of 32-bit pixels and of single bytes (a plane of a
// decoded picture), against QImage's own transform of the same picture.
TEST(PictureOrientationTest, TurnsPixelForPixelAsQImageDoes) {
    QImage colour(67, 130, QImage::Format_RGB32);
    QImage grey(67, 130, QImage::Format_Grayscale8);
    for (int y = 0; y < colour.height(); ++y)
        for (int x = 0; x < colour.width(); ++x) {
            colour.setPixel(x, y, qRgb(x, y, (x * 7 + y) % 256));
            grey.scanLine(y)[x] = static_cast<uchar>(x * 3 + y * 11);
        }
    const QList<QTransform> orientations{
        QTransform(1, 0, 0, 1, 0, 0),   QTransform(0, 1, -1, 0, 0, 0),
        QTransform(-1, 0, 0, -1, 0, 0), QTransform(0, -1, 1, 0, 0, 0),
        QTransform(-1, 0, 0, 1, 0, 0),  QTransform(1, 0, 0, -1, 0, 0),
        QTransform(0, 1, 1, 0, 0, 0),   QTransform(0, -1, -1, 0, 0, 0)};
    for (const QTransform& orientation : orientations) {
        SCOPED_TRACE(testing::Message() << orientation.m11() << " " << orientation.m12() << " "
                                        << orientation.m21() << " " << orientation.m22());
        QImage turned;
        orientImage(colour, orientation, turned);
        EXPECT_EQ(turned.convertToFormat(QImage::Format_RGB32),
                  colour.transformed(orientation).convertToFormat(QImage::Format_RGB32));

        const QImage expected =
            grey.transformed(orientation).convertToFormat(QImage::Format_Grayscale8);
        QImage turnedGrey(expected.size(), QImage::Format_Grayscale8);
        orientPixels(grey.constBits(), int(grey.bytesPerLine()), grey.size(), turnedGrey.bits(),
                     int(turnedGrey.bytesPerLine()), orientation, 1);
        EXPECT_EQ(turnedGrey, expected);
    }
}

} // namespace
} // namespace tavrin
