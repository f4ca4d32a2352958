/*
 * Checks orientImage by putting one position-coded picture through eight orientations and
 * comparing each result with QImage::transformed.
 */
#include "media/PictureOrientation.h"

#include <gtest/gtest.h>

#include <QImage>

namespace tavrin {
namespace {

// Every quarter turn and mirror, against QImage's own transform of the same picture.
TEST(PictureOrientationTest, TurnsPixelForPixelAsQImageDoes) {
    // Width and height differ, so a quarter turn that failed to swap them would already fail on
    // size.
    QImage picture(67, 130, QImage::Format_RGB32);
    // Red holds x and green holds y, both below 256, so no two pixels share a colour.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x, y, (x * 7 + y) % 256));
    const QList<QTransform> orientations{
        QTransform(1, 0, 0, 1, 0, 0),   QTransform(0, 1, -1, 0, 0, 0),
        QTransform(-1, 0, 0, -1, 0, 0), QTransform(0, -1, 1, 0, 0, 0),
        QTransform(-1, 0, 0, 1, 0, 0),  QTransform(1, 0, 0, -1, 0, 0),
        QTransform(0, 1, 1, 0, 0, 0),   QTransform(0, -1, -1, 0, 0, 0)};
    for (const QTransform& orientation : orientations) {
        SCOPED_TRACE(testing::Message() << orientation.m11() << " " << orientation.m12() << " "
                                        << orientation.m21() << " " << orientation.m22());
        QImage turned;
        orientImage(picture, orientation, turned);
        // Both sides become RGB32 because QImage's comparison also looks at the format.
        EXPECT_EQ(turned.convertToFormat(QImage::Format_RGB32),
                  picture.transformed(orientation).convertToFormat(QImage::Format_RGB32));
    }
}

} // namespace
} // namespace tavrin
