/*
 * Checks how a built composition answers questions about a moment in time: the opacity and
 * transform of a layer, the instruction in force, and the segment of a track with its matching
 * source time. The structures are filled by hand, so the lookups are tested without a build.
 */
#include "media/composition/BuiltComposition.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

MediaTime seconds(double value) {
    return MediaTime::fromSeconds(value);
}

MediaTimeRange range(double start, double end) {
    return MediaTimeRange::fromStartToEnd(seconds(start), seconds(end));
}

TEST(LayerInstructionTest, OpacityHoldsBetweenChangesAndRampsLinearly) {
    // The backdrop of a dipped cut from 2 s to 4 s.
    LayerInstruction layer;
    // The constant and the first ramp both begin at 2 s. The expected 0 at that moment shows that
    // the ramp wins there.
    layer.opacities = {{seconds(2), 0.38}};
    layer.ramps = {{range(2, 2.18), 0, 0.38}, {range(3.82, 4), 0.38, 0}};
    struct Case {
        double time, opacity;
    };
    // Before the first change the layer is opaque. At 2.09 s the ramp is 0.09 of 0.18 s along,
    // half of 0.38, hence 0.19; after 4 s the last ramp's end value stays.
    const Case cases[] = {{1, 1},    {2, 0},       {2.09, 0.19}, {2.18, 0.38},
                          {3, 0.38}, {3.91, 0.19}, {4, 0},       {5, 0}};
    for (const Case& c : cases)
        EXPECT_NEAR(layer.opacityAt(seconds(c.time)), c.opacity, 1e-9) << c.time;
}

TEST(LayerInstructionTest, AValueSetAfterARampGovernsFromItsTime) {
    LayerInstruction layer;
    layer.ramps = {{range(0, 1), 0, 1}};
    layer.opacities = {{seconds(0.5), 0.25}};
    EXPECT_NEAR(layer.opacityAt(seconds(0.25)), 0.25, 1e-9);
    // The ramp would give 0.75 here, so 0.25 shows that the value set at 0.5 s ended it early.
    EXPECT_DOUBLE_EQ(layer.opacityAt(seconds(0.75)), 0.25);
}

TEST(LayerInstructionTest, TransformIsTheLastOneSetAtOrBeforeTheTime) {
    LayerInstruction layer;
    layer.transforms = {{seconds(1), Affine::scale(2, 2)}, {seconds(3), Affine::scale(3, 3)}};
    EXPECT_EQ(layer.transformAt(seconds(0.5)), Affine::identity());
    EXPECT_EQ(layer.transformAt(seconds(1)), Affine::scale(2, 2));
    EXPECT_EQ(layer.transformAt(seconds(2.99)), Affine::scale(2, 2));
    EXPECT_EQ(layer.transformAt(seconds(3)), Affine::scale(3, 3));
}

TEST(VideoCompositionTest, InstructionLookupIsHalfOpenAndStopsAtTheEnd) {
    VideoComposition video;
    video.instructions = {{range(0, 2), Qt::black, {}}, {range(2, 2.5), Qt::black, {}}};
    EXPECT_EQ(video.instructionAt(seconds(0)), &video.instructions[0]);
    // 1.999 s rounds to tick 1199 of 600 per second, one tick before the second instruction
    // starts.
    EXPECT_EQ(video.instructionAt(seconds(1.999)), &video.instructions[0]);
    EXPECT_EQ(video.instructionAt(seconds(2)), &video.instructions[1]);
    EXPECT_EQ(video.instructionAt(seconds(2.5)), nullptr);
    EXPECT_EQ(video.instructionAt(seconds(-0.1)), nullptr);
}

TEST(CompositionTrackTest, SegmentMapsCompositionTimeToSourceTimeInsideItsTarget) {
    // The gap from 2 to 3 s belongs to no segment. In the second segment 3.5 s lies 0.5 s after
    // the target start, so the source time is 1001/30000 + 0.5 s, kept exact across the two
    // clocks.
    CompositionTrack track{1, MediaType::video, {}};
    track.segments = {{range(0, 2), {"a.mov", 0}, seconds(5)},
                      {range(3, 4), {"b.mov", 1}, MediaTime(1001, 30000)}};
    ASSERT_NE(track.segmentAt(seconds(3.5)), nullptr);
    EXPECT_EQ(track.segmentAt(seconds(3.5))->source.filePath, "b.mov");
    EXPECT_EQ(track.segmentAt(seconds(3.5))->sourceTime(seconds(3.5)),
              MediaTime(1001, 30000) + seconds(0.5));
    EXPECT_EQ(track.segmentAt(seconds(2.5)), nullptr);
    EXPECT_EQ(track.segments[0].sourceTime(seconds(1)), seconds(6));
}

} // namespace
} // namespace tavrin
