/*
 * Checks single stills taken from recordings: the moment chosen for a thumbnail, its file name,
 * orientation, size and colour, and what happens when there is nothing to decode or encode. Most
 * tests write a movie of one flat colour, read a still back and sample a few pixels. Orientation
 * is judged by a red marker in the stored top-left corner, which has to turn up in the corner the
 * rotation implies. Where the ffmpeg tools are installed, they read the same files as a second
 * opinion.
 */
#include "media/ffmpeg/MediaError.h"
#include "media/import/FrameImage.h"
#include "media/import/JPEGEncoding.h"
#include "media/import/Thumbnail.h"
#include "media/support/FixtureColours.h"
#include "media/support/FixtureFolder.h"
#include "media/support/ReferenceDecoder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <cmath>
#include <limits>
#include <vector>

namespace tavrin {
namespace {

using fixtures::MovieFixtureOptions;
using fixtures::similarColour;

const QColor kBackground(128, 128, 128);
// Differs from the background by at least 127 in each channel, far more than the tolerance of 40
// used to tell them apart.
const QColor kMarker(255, 0, 0);

enum class Corner { topLeft, topRight, bottomRight, bottomLeft };

// Samples one pixel, 3 in from both edges, to stay clear of the blending at the border. In a 96 x
// 54 still the bottom right sample is 92, 50.
QColor cornerColour(const QImage& image, Corner corner) {
    const int inset = 3;
    const int right = image.width() - 1 - inset;
    const int bottom = image.height() - 1 - inset;
    switch (corner) {
    case Corner::topLeft:
        return image.pixelColor(inset, inset);
    case Corner::topRight:
        return image.pixelColor(right, inset);
    case Corner::bottomRight:
        return image.pixelColor(right, bottom);
    case Corner::bottomLeft:
        return image.pixelColor(inset, bottom);
    }
    return {};
}

// The marker shows in exactly one corner: the expected one.
void expectMarkerAt(const QImage& image, Corner expected) {
    for (Corner corner :
         {Corner::topLeft, Corner::topRight, Corner::bottomRight, Corner::bottomLeft}) {
        // The other three corners must show the background, so a missing marker fails as surely as
        // a misplaced one.
        const QColor wanted = corner == expected ? kMarker : kBackground;
        EXPECT_TRUE(similarColour(cornerColour(image, corner), wanted, 40))
            << "corner " << static_cast<int>(corner) << " shows "
            << cornerColour(image, corner).name().toStdString();
    }
}

class StillImageTest : public ::testing::Test {
protected:
    QString movie(const QString& name, const MovieFixtureOptions& options) {
        return folder.movie(name, options);
    }
    // One colour for every frame, so the result does not depend on which frame is picked. The
    // marker option is left at its default, which draws it; tests on plain colour switch it off.
    static MovieFixtureOptions sized(int width, int height, int rotation = 0) {
        MovieFixtureOptions options;
        options.width = width;
        options.height = height;
        options.clockwiseRotation = rotation;
        options.frameColour = [](int) { return kBackground; };
        return options;
    }

    fixtures::FixtureFolder folder;
};

TEST(ThumbnailTimeTest, IsATenthInNeverNearTheEndNorBeforeTheStart) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The smaller of duration / 10 and duration - 0.1, but not below 0. For 0.105 s a tenth would
    // be 0.0105, and the distance to the end lowers it to 0.005. A duration that is not a number
    // must give 0, as EXPECT_NEAR fails on a NaN result.
    const std::vector<std::pair<double, double>> cases{
        {10, 1.0}, {0.5, 0.05}, {0.105, 0.005}, {0.1, 0}, {0.05, 0}, {0, 0}, {-3, 0}, {nan, 0}};
    for (const auto& [duration, time] : cases)
        EXPECT_NEAR(Thumbnail::time(duration), time, 1e-12) << "duration " << duration;
}

TEST(ThumbnailTimeTest, IsNamedByTheUpperCaseClipID) {
    const QUuid id(QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}"));
    // QUuid's own text is lower case and in braces; the file name has neither.
    EXPECT_EQ(Thumbnail::fileName(id), QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E.jpg"));
}

TEST_F(StillImageTest, TurnsRotatedRecordingsUprightAndFitsThemInTheBox) {
    struct Case {
        int rotation;
        QSize still;
        Corner marker;
    };
    // 192 x 108 stored, fitted into 96 x 96.
    const std::vector<Case> cases{{0, QSize(96, 54), Corner::topLeft},
                                  {90, QSize(54, 96), Corner::topRight},
                                  {180, QSize(96, 54), Corner::bottomRight},
                                  {270, QSize(54, 96), Corner::bottomLeft}};
    // The quarter turns are what reveal a wrong sign: turned the other way, the 90 degree case
    // would show its marker at the bottom left. The half turn looks the same either way.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        const QString path =
            movie(QStringLiteral("turned%1.mp4").arg(c.rotation), sized(192, 108, c.rotation));
        const QImage still = frameImage(path, 0.2, 96);
        EXPECT_EQ(still.size(), c.still);
        expectMarkerAt(still, c.marker);
    }
}

TEST_F(StillImageTest, PortraitPhoneRecordingGivesAnUprightThumbnailWithin480Pixels) {
    const QString video = movie(QStringLiteral("portrait.mp4"), sized(1920, 1080, 90));
    const QString thumbnail = folder.path(QStringLiteral("thumb.jpg"));
    // With any earlier file gone, the image read below can only come from this call.
    QFile::remove(thumbnail);
    writeThumbnail(video, thumbnail, 0.5);

    QImage image(thumbnail, "JPEG");
    ASSERT_FALSE(image.isNull());
    // Turned upright the recording is 1080 x 1920, and 480 / 1920 = 1/4 gives 270 x 480.
    EXPECT_EQ(image.size(), QSize(270, 480));
    expectMarkerAt(image, Corner::topRight);
}

TEST_F(StillImageTest, RotationSignMatchesFFmpegsOwnReading) {
    // Independent readers of the same file: ffprobe reports a phone's quarter turn clockwise
    // as a rotation of -90 degrees, and the ffmpeg tool turns the picture the way we do.
    const QString ffprobe = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    if (ffprobe.isEmpty())
        GTEST_SKIP() << "ffprobe not installed";
    const QString video = movie(QStringLiteral("portrait.mp4"), sized(192, 108, 90));
    QProcess probe;
    probe.start(ffprobe, {QStringLiteral("-v"), QStringLiteral("error"),
                          QStringLiteral("-show_streams"), video});
    ASSERT_TRUE(probe.waitForFinished(10000));
    EXPECT_TRUE(probe.readAllStandardOutput().contains("rotation=-90"));

    const std::optional<QImage> reference = fixtures::ffmpegToolFrame(video, 0.2);
    ASSERT_TRUE(reference.has_value());
    // The reference frame is not fitted into a box, so this is the stored 192 x 108 with its sides
    // swapped.
    EXPECT_EQ(reference->size(), QSize(108, 192));
    expectMarkerAt(*reference, Corner::topRight);
}

TEST_F(StillImageTest, SmallRecordingIsNotEnlarged) {
    const QString video = movie(QStringLiteral("small.mp4"), sized(320, 240));
    // The box of 480 would allow a factor of 1.5, but the scale stops at 1.
    EXPECT_EQ(frameImage(video, 0.1, 480).size(), QSize(320, 240));
}

TEST_F(StillImageTest, KeepsTheRecordingsColours) {
    // The fixture is tagged BT.709, limited range: a wrong matrix or range shifts these.
    // The ffmpeg tool reads the same file independently, so an error on both the writing
    // and the reading side cannot cancel out.
    const std::vector<QColor> colours{QColor(200, 60, 30), QColor(30, 160, 220),
                                      QColor(235, 235, 235), QColor(20, 20, 20)};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        MovieFixtureOptions options = sized(64, 48);
        options.marker = false;
        const QColor colour = colours[i];
        options.frameColour = [colour](int) { return colour; };
        const QString video = movie(QStringLiteral("colour%1.mp4").arg(i), options);
        const QColor seen = fixtures::centreColour(frameImage(video, 0.1, 0));
        EXPECT_TRUE(similarColour(seen, colour, 6))
            << colour.name().toStdString() << " came out " << seen.name().toStdString();
        // Without a reference frame the comparison is left out, and the check of our own still
        // stands alone.
        if (const std::optional<QImage> reference = fixtures::ffmpegToolFrame(video, 0.1)) {
            const QColor independent = fixtures::centreColour(*reference);
            EXPECT_TRUE(similarColour(independent, colour, 6))
                << colour.name().toStdString() << " reads as " << independent.name().toStdString()
                << " in ffmpeg";
        }
    }
}

TEST_F(StillImageTest, AThumbnailThatCannotBeEncodedLeavesNoFile) {
    const QString path = folder.path(QStringLiteral("none.jpg"));
    try {
        // A null image has nothing to encode. The failure must surface as an exception here, while
        // encodeJPEG below reports the same case with an empty optional.
        writeJPEGFile(QImage(), 0.8, path);
        FAIL() << "expected a write failure";
    } catch (const MediaError& error) {
        EXPECT_EQ(error.kind(), MediaError::Kind::writeFailed);
        EXPECT_EQ(error.message(), QString::fromUtf8("The file couldn\u2019t be saved."));
    }
    // A failed write must not leave an empty or partial file that could later pass for a
    // thumbnail.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(encodeJPEG(QImage(), 0.5).has_value());
}

TEST_F(StillImageTest, AFileWithoutPicturesGivesNoStill) {
    MovieFixtureOptions options;
    options.video = false;
    options.audio = true;
    const QString audio = movie(QStringLiteral("voice.m4a"), options);
    // A readable file without a picture stream and a path with no file both end in MediaError, so
    // callers need not tell them apart to catch them.
    EXPECT_THROW(frameImage(audio, 0.1, 480), MediaError);
    EXPECT_THROW(frameImage(folder.path(QStringLiteral("absent.mp4")), 0.1, 480), MediaError);
}

} // namespace
} // namespace tavrin
