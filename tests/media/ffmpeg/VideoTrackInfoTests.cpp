#include "media/ffmpeg/VideoTrackInfo.h"

#include <gtest/gtest.h>

#include <vector>

namespace tavrin {
namespace {

TEST(VideoTrackInfoTest, UprightSizeIsEmptyWhenThePictureCannotBeShown) {
    struct Case {
        const char* name;
        QSize stored;
        QTransform display;
        QSize upright;
    };
    const QTransform quarterTurn(0, 1, -1, 0, 1080, 0);
    const std::vector<Case> cases{
        {"landscape", {1920, 1080}, {}, {1920, 1080}},
        {"quarter turn", {1920, 1080}, quarterTurn, {1080, 1920}},
        {"widest accepted", {16384, 16}, {}, {16384, 16}},
        {"too wide", {16385, 16}, {}, {}},
        {"too wide when shown", {160, 90}, QTransform::fromScale(200, 1), {}},
        {"too wide when stored", {20000, 100}, QTransform::fromScale(0.5, 0.5), {}},
        {"no stored width", {0, 1080}, {}, {}},
        {"negative stored height", {1920, -1080}, {}, {}},
        {"shrunk below a pixel", {160, 90}, QTransform::fromScale(0.004, 0.004), {}},
        {"all zero", {160, 90}, QTransform(0, 0, 0, 0, 0, 0), {}},
        // Sheared past the range of an int: 32768 x (65535 + 65535) pixels wide.
        {"overflowing", {65535, 65535}, QTransform(32768, 0, 32768, 1, 0, 0), {}},
    };
    for (const Case& c : cases) {
        VideoTrackInfo info;
        info.naturalWidth = c.stored.width();
        info.naturalHeight = c.stored.height();
        info.preferredTransform = c.display;
        EXPECT_EQ(info.uprightSize(), c.upright) << c.name;
    }
}

} // namespace
} // namespace tavrin
