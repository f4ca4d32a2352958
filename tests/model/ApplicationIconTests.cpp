#include "resources/ApplicationIcon.h"

#include <QImage>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

TEST(ApplicationIconTest, HasADrawnRenderingForEachSizeDesktopsAskFor) {
    const QIcon icon = applicationIcon();
    ASSERT_FALSE(icon.isNull());
    for (int side : {16, 32, 48, 64, 128, 256, 512}) {
        SCOPED_TRACE(side);
        const QSize size(side, side);
        EXPECT_TRUE(icon.availableSizes().contains(size));
        const QImage image = icon.pixmap(size).toImage();
        ASSERT_EQ(image.size(), size);
        // The mark fills the middle and leaves the corners clear for the desktop's background.
        EXPECT_EQ(qAlpha(image.pixel(side / 2, side / 2)), 255);
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    }
}

} // namespace
} // namespace tavrin
