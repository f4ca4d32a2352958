#include "media/ffmpeg/FormatContext.h"
#include "media/ffmpeg/PacketLookahead.h"
#include "media/support/FixtureColours.h"
#include "media/support/FixtureFolder.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/packet.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <vector>

namespace tavrin {
namespace {

// Two seconds at 30 fps with B-frames: packets come in decoding order, not showing order.
class PacketLookaheadTest : public ::testing::Test {
protected:
    PacketLookaheadTest()
        : movie(folder.movie(QStringLiteral("clip.mp4"),
                             fixtures::colouredFrames(QSize(64, 48), 2.0, 30))) {}

    // The packet times of the whole file, in the order the file holds them.
    std::vector<std::int64_t> timesInFile() const {
        FormatContext file = FormatContext::openFile(movie);
        file.keepOnlyStreams(file.firstVideoStream());
        std::vector<std::int64_t> times;
        Packet packet;
        while (file.readPacket(packet))
            times.push_back(packet->pts);
        return times;
    }

    fixtures::FixtureFolder folder;
    const QString movie;
};

TEST_F(PacketLookaheadTest, FindsTheFirstPictureShownFromATimeAndLosesNoPacket) {
    const std::vector<std::int64_t> times = timesInFile();
    ASSERT_EQ(times.size(), 60u);
    ASSERT_FALSE(std::is_sorted(times.begin(), times.end())) << "no reordering to look past";
    std::vector<std::int64_t> shown = times;
    std::sort(shown.begin(), shown.end());

    FormatContext file = FormatContext::openFile(movie);
    file.keepOnlyStreams(file.firstVideoStream());
    PacketLookahead packets(file);
    const std::int64_t tick = shown[1] - shown[0];
    const int reorderLimit = 2;
    // Exactly at a picture, and just after one.
    EXPECT_EQ(packets.firstShownFrom(shown[7], reorderLimit), shown[7]);
    EXPECT_EQ(packets.firstShownFrom(shown[7] + 1, reorderLimit), shown[8]);
    EXPECT_EQ(packets.firstShownFrom(shown[0] - tick, reorderLimit), shown[0]);
    // Further ahead than it looks, and after the end.
    EXPECT_EQ(packets.firstShownFrom(shown[55], reorderLimit), std::nullopt);
    EXPECT_EQ(packets.firstShownFrom(shown.back() + tick, reorderLimit), std::nullopt);

    // Reading on gives every packet in the file's order, those looked at included.
    std::vector<std::int64_t> read;
    Packet packet;
    while (packets.read(packet)) {
        read.push_back(packet->pts);
        if (read.size() == 20u) { // a look from the middle of the file
            EXPECT_EQ(packets.firstShownFrom(shown[40], reorderLimit), shown[40]);
        }
    }
    EXPECT_EQ(read, times);
}

} // namespace
} // namespace tavrin
