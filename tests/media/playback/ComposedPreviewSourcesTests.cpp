#include "media/playback/ComposedPreviewSources.h"
#include "media/render/FrameRenderer.h"
#include "media/support/CutComposition.h"
#include "media/support/FixtureColours.h"
#include "media/support/FixtureFolder.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace tavrin {
namespace {

constexpr QSize kPreviewSize(54, 96);

class ComposedPreviewSourcesTest : public ::testing::Test {
protected:
    ComposedPreviewSourcesTest()
        : pool(std::make_shared<VideoSourcePool>([this](const QString& path) {
              ++opened;
              auto source = std::make_unique<VideoFrameSource>(path, 2);
              source->keepRecentFrames(8);
              return source;
          })),
          sources(pool) {}

    // Two seconds of coloured frames with B-frames and a key frame every 15 frames.
    QString recording() {
        return folder.movie(QStringLiteral("clip.mp4"),
                            fixtures::colouredFrames(QSize(96, 64), 2.0, 15));
    }
    static std::shared_ptr<const BuiltComposition>
    preview(const QList<fixtures::FixtureCut>& cuts) {
        fixtures::FixtureTimeline timeline;
        timeline.cuts = cuts;
        timeline.renderSize = QSizeF(kPreviewSize);
        return std::make_shared<const BuiltComposition>(fixtures::composeCuts(timeline));
    }
    // The picture a renderer of its own, with decoders of its own, draws.
    static QImage freshPicture(const std::shared_ptr<const BuiltComposition>& item,
                               double seconds) {
        return FrameRenderer(*item, {}, kPreviewSize).render(MediaTime::fromSeconds(seconds));
    }

    int seeksOfWaitingDecoder(const QString& path) {
        auto source = pool->take(path);
        const int seeks = source->seekCount();
        pool->giveBack(path, std::move(source));
        return seeks;
    }

    fixtures::FixtureFolder folder;
    int opened = 0;
    std::shared_ptr<VideoSourcePool> pool;
    ComposedPreviewSources sources;
};

TEST_F(ComposedPreviewSourcesTest, ARebuildTakesOverTheDecodersAndShowsTheNewTimelineExactly) {
    const QString clip = recording();
    const auto before = preview({{clip, 0.2, 1.8, FramingMode::fill}});
    // The edit moves the cut and changes its framing; the user stays at 0.6 s.
    const auto after = preview({{clip, 0.5, 1.9, FramingMode::fit}});
    const double at = 0.6;
    {
        auto frames = sources.makeFrameSource(before, kPreviewSize);
        // On screen at 0.6 s, and rendered a few frames ahead: 0.8 s into the clip on.
        for (int ahead = 0; ahead <= 5; ++ahead)
            frames->pictureAt(at + ahead / 30.0);
    }
    EXPECT_EQ(pool->waitingCount(), 1);

    auto frames = sources.makeFrameSource(after, kPreviewSize);
    // 1.1 s into the clip: behind where the decoder stands, and none of its recent
    // pictures; then back, and on in order to 1.7 s into the clip.
    for (double seconds : {at, at + 1 / 30.0, 0.1, 1.1, 1.133, 1.167, 1.2})
        EXPECT_EQ(frames->pictureAt(seconds), freshPicture(after, seconds)) << "at " << seconds;
    frames.reset();
    EXPECT_EQ(opened, 1);

    // Back to the first timeline at a moment the decoder showed a moment ago (1.65 s into
    // the clip): from its recent pictures, without a seek.
    const int seeks = seeksOfWaitingDecoder(clip);
    frames = sources.makeFrameSource(before, kPreviewSize);
    EXPECT_EQ(frames->pictureAt(1.45), freshPicture(before, 1.45));
    frames.reset();
    EXPECT_EQ(seeksOfWaitingDecoder(clip), seeks);
    EXPECT_EQ(opened, 1);
}

TEST_F(ComposedPreviewSourcesTest, TwoRenderersAtOnceEachHaveTheirOwnDecoder) {
    const QString clip = recording();
    const auto item = preview({{clip, 0, 2, FramingMode::fill}});
    auto first = sources.makeFrameSource(item, kPreviewSize);
    auto second = sources.makeFrameSource(item, kPreviewSize);
    EXPECT_EQ(first->pictureAt(1.5), freshPicture(item, 1.5));
    EXPECT_EQ(second->pictureAt(0.2), freshPicture(item, 0.2));
    EXPECT_EQ(first->pictureAt(1.6), freshPicture(item, 1.6));
    EXPECT_EQ(opened, 2);
}

} // namespace
} // namespace tavrin
