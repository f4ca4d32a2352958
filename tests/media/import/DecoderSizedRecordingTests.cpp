#include "media/ffmpeg/MediaError.h"
#include "media/import/ProbingSourceLoader.h"
#include "media/import/Thumbnail.h"
#include "media/import/VideoImportError.h"
#include "media/import/VideoMeasurement.h"
#include "media/render/FrameRenderer.h"
#include "media/support/CutComposition.h"
#include "media/support/FixtureColours.h"
#include "media/support/FixtureFolder.h"

#include <gtest/gtest.h>

#include <QImage>

#include <memory>
#include <vector>

namespace tavrin {
namespace {

using fixtures::MovieFixtureOptions;
using fixtures::similarColour;

const QColor kPicture(40, 160, 220);

// Recordings in codecs whose container header leaves the picture size to the decoder
// (MPEG-4 Visual, H.263), each with an H.264 twin of the same size and turn.
struct Recording {
    QString name;
    QByteArray encoder;
    QSize stored;
    int clockwiseRotation = 0;
    QSize upright;
    QSize thumbnail;
};

const std::vector<Recording>& recordings() {
    static const std::vector<Recording> all{
        {QStringLiteral("camera.mp4"), "mpeg4", {1280, 720}, 0, {1280, 720}, {480, 270}},
        {QStringLiteral("phone.mov"), "mpeg4", {1280, 720}, 90, {720, 1280}, {270, 480}},
        {QStringLiteral("old-phone.3gp"), "h263", {352, 288}, 0, {352, 288}, {352, 288}},
    };
    return all;
}

MovieFixtureOptions optionsOf(const Recording& recording, const QByteArray& encoder) {
    MovieFixtureOptions options;
    options.videoEncoder = encoder;
    options.width = recording.stored.width();
    options.height = recording.stored.height();
    options.clockwiseRotation = recording.clockwiseRotation;
    options.frameColour = [](int) { return kPicture; };
    return options;
}

class DecoderSizedRecordingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = std::make_unique<fixtures::FixtureFolder>();
        for (const Recording& recording : recordings()) {
            folder->movie(recording.name, optionsOf(recording, recording.encoder));
            folder->movie(twinName(recording), optionsOf(recording, "libx264"));
        }
    }
    static void TearDownTestSuite() { folder.reset(); }

    static QString twinName(const Recording& recording) {
        return QStringLiteral("h264-") + recording.name + QStringLiteral(".mp4");
    }
    static QString pathOf(const Recording& recording) { return folder->path(recording.name); }
    static QString twinOf(const Recording& recording) { return folder->path(twinName(recording)); }

    static QImage exportFrame(const QString& path) {
        FrameRenderer renderer(
            fixtures::composeCuts({{path, 0, 0.5, FramingMode::fitWithBackground}}));
        return renderer.render(MediaTime(6, 30));
    }

    static inline std::unique_ptr<fixtures::FixtureFolder> folder;
};

TEST_F(DecoderSizedRecordingTest, IsMeasuredAtItsRealSizeAndTurn) {
    for (const Recording& recording : recordings()) {
        SCOPED_TRACE(recording.name.toStdString());
        const VideoMeasurement measured = inspectVideo(pathOf(recording));
        EXPECT_EQ(QSize(measured.width, measured.height), recording.upright);
        EXPECT_NEAR(measured.duration, 0.5, 1e-6);

        const LoadedSource loaded = ProbingSourceLoader().loadMovie(pathOf(recording), {});
        EXPECT_EQ(loaded.naturalSize, QSizeF(recording.stored));
        EXPECT_EQ(loaded.preferredTransform.mapRect(QRectF(QPointF(0, 0), loaded.naturalSize)),
                  QRectF(QPointF(0, 0), QSizeF(recording.upright)));
    }
}

TEST_F(DecoderSizedRecordingTest, ATrackWhoseSizeStaysUnknownIsRefused) {
    // H.263 has no header outside its pictures: without them nothing tells the size.
    const Recording& recording = recordings().back();
    const QString path =
        folder->movie(QStringLiteral("blank.3gp"), optionsOf(recording, recording.encoder));
    fixtures::eraseMediaData(path);
    try {
        inspectVideo(path);
        FAIL() << "expected a refusal";
    } catch (const VideoImportError& error) {
        EXPECT_EQ(error.kind(), VideoImportError::Kind::unsupported);
    }
    EXPECT_THROW(ProbingSourceLoader().loadMovie(path, {}), MediaError);
    EXPECT_THROW(writeThumbnail(path, folder->path(QStringLiteral("blank.jpg")), 0.5), MediaError);
}

TEST_F(DecoderSizedRecordingTest, ThumbnailHasThePicturesShape) {
    for (const Recording& recording : recordings()) {
        SCOPED_TRACE(recording.name.toStdString());
        const QString thumbnail = folder->path(recording.name + QStringLiteral(".jpg"));
        writeThumbnail(pathOf(recording), thumbnail, 0.5);
        EXPECT_EQ(QImage(thumbnail, "JPEG").size(), recording.thumbnail);
    }
}

// Every point of a coarse grid that lies inside a flat area of the H.264 twin's frame
// (not on an edge of the picture, its backdrop or its marker) shows the same colour.
TEST_F(DecoderSizedRecordingTest, ExportFrameMatchesAnH264ClipOfTheSameSize) {
    constexpr int kStep = 40;
    constexpr int kFlatRadius = 6;
    for (const Recording& recording : recordings()) {
        SCOPED_TRACE(recording.name.toStdString());
        const QImage expected = exportFrame(twinOf(recording));
        const QImage actual = exportFrame(pathOf(recording));
        ASSERT_EQ(actual.size(), expected.size());
        const auto flatAround = [&](int x, int y) {
            const QColor centre = expected.pixelColor(x, y);
            for (int dy = -kFlatRadius; dy <= kFlatRadius; dy += kFlatRadius)
                for (int dx = -kFlatRadius; dx <= kFlatRadius; dx += kFlatRadius)
                    if (!similarColour(expected.pixelColor(x + dx, y + dy), centre, 4))
                        return false;
            return true;
        };
        int compared = 0;
        int differing = 0;
        for (int y = kStep / 2; y < expected.height(); y += kStep) {
            for (int x = kStep / 2; x < expected.width(); x += kStep) {
                if (!flatAround(x, y))
                    continue;
                ++compared;
                if (!similarColour(actual.pixelColor(x, y), expected.pixelColor(x, y)))
                    ++differing;
            }
        }
        EXPECT_GT(compared, 1000);
        EXPECT_EQ(differing, 0);
    }
}

} // namespace
} // namespace tavrin
