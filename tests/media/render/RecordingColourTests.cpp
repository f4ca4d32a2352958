/*
 * Makes short HLG, PQ and BT.2020 recordings of colour bars or grey steps, reads a picture of each
 * back by export, preview, still or thumbnail, and measures its colours. A test gets a recording's
 * path from `bars` or `greySteps`, hands it to `read` with the reader to try, and receives the
 * picture together with the rectangle the bars fill. The measurements take that rectangle, so one
 * set of limits serves readers with different frames. An empty path means the recording could not
 * be made and has to be handled before `read`.
 */
#include "media/composition/MediaTime.h"
#include "media/export/VideoExportService.h"
#include "media/ffmpeg/VideoFrameSource.h"
#include "media/import/StillGrabber.h"
#include "media/import/Thumbnail.h"
#include "media/render/FrameRenderer.h"
#include "media/render/RenderedProject.h"
#include "media/support/ColourBars.h"
#include "media/support/CutComposition.h"
#include "media/support/FixtureFolder.h"

#include <gtest/gtest.h>

#include <QDir>

#include <algorithm>
#include <cstdio>

namespace tavrin {
namespace {

using fixtures::BarsEncoding;
using fixtures::BarsRecording;

// What phones record (HLG, PQ, BT.2020) comes out in BT.709 standard range wherever a
// recording's pictures are read: the export, the preview, the stills and the thumbnails.
enum class Reader { exportVideo, preview, still, thumbnail };
// A reader added to the enum has to be added here too, or the loops over all readers pass it by.
constexpr Reader kEveryReader[] = {Reader::exportVideo, Reader::preview, Reader::still,
                                   Reader::thumbnail};

// The middle of the 0.2 s fixtures, a tenth of a second from either end.
constexpr double kAt = 0.1;
constexpr QSizeF kFrameSize(1080, 1920);
// Half the export frame's width and height, so `fitted` scales the bars by 0.5.
constexpr QSize kPreviewSize(540, 960);
// The 320 x 180 bars fitted into the portrait frame: 1080 x 607.5 in the middle.
constexpr double kFittedHeight = 1080.0 * 180 / 320;
// ITU-R BT.2408's goals: the 75 % bars as the exact inverse gives them, white at 1000
// cd/m² (and more) white, reference white near it.
constexpr double kMeanDifference = 2;
// Mean and worst are CIEDE2000 differences: a mean of 1.5 with one bar off by 4.5 passes the first
// limit and fails this one.
constexpr double kWorstDifference = 4;
constexpr int kWhiteCode = 242;                 // 95 % of 255
constexpr int kNearWhiteCode = 230;             // 90 %
constexpr int kBrightMasterNearWhiteCode = 225; // 88 %
// The largest gap allowed between a white's highest and lowest channel: 255, 254, 252 passes, 255,
// 255, 251 does not.
constexpr int kNeutralSpread = 3;
// The fixtures last 0.2 s.
constexpr double kDuration = 0.2;

// There is no default label, so a compiler that checks enum switches can point out a reader
// without a name. The last case breaks out to the final return, which leaves no path without a
// value.
const char* nameOf(Reader reader) {
    switch (reader) {
    case Reader::exportVideo:
        return "export";
    case Reader::preview:
        return "preview";
    case Reader::still:
        return "still";
    case Reader::thumbnail:
        break;
    }
    return "thumbnail";
}

const char* nameOf(BarsEncoding encoding) {
    switch (encoding) {
    case BarsEncoding::hlg:
        return "HLG";
    case BarsEncoding::pq:
        return "PQ";
    case BarsEncoding::bt2020:
        break;
    }
    return "BT.2020";
}

// A picture with the part of it that the bars cover, in the picture's own pixels. Export and
// preview leave bands above and below the bars, which must stay out of the measurements.
struct Read {
    QImage picture;
    QRectF area;
};

// GoogleTest builds a new fixture object for each test, so the folders below are shared by the
// cases of one test but not between tests.
class RecordingColourTest : public ::testing::Test {
protected:
    // Writes the bars on the first request and reuses the file after that. An empty string means
    // that writing failed, and callers check for it before reading.
    QString bars(const BarsRecording& recording) {
        const QString path = folder.path(QStringLiteral("bars-%1.mp4").arg(fileKey(recording)));
        if (!QFile::exists(path) && !fixtures::writeBars(path, recording))
            return {};
        return path;
    }

    // Works as `bars` does. The levels in `nits` are not part of the file name, so within one test
    // a recording goes with a single list of levels.
    QString greySteps(const BarsRecording& recording, const QList<double>& nits) {
        const QString path = folder.path(QStringLiteral("steps-%1.mp4").arg(fileKey(recording)));
        if (!QFile::exists(path) && !fixtures::writeGreySteps(path, recording, nits))
            return {};
        return path;
    }

    // Puts what tells recordings apart into the file name. At 1280 x 720 a fully tagged one ends
    // in "-11-1280x720" and one without its primaries in "-01-1280x720". A new field that changes
    // the picture belongs here as well, or two different recordings would share one file.
    static QString fileKey(const BarsRecording& recording) {
        return QStringLiteral("%1-%2-%3-%4%5-%6x%7")
            .arg(int(recording.encoding))
            .arg(recording.whiteNits)
            .arg(recording.masteringPeakNits)
            .arg(int(recording.primariesTagged))
            .arg(int(recording.matrixTagged))
            .arg(recording.size.width())
            .arg(recording.size.height());
    }

    // Export and preview go through a composition, which fits the recording into a portrait frame,
    // so their area comes from `fitted`. Still and thumbnail take the recording itself, and their
    // area is the whole picture.
    Read read(Reader reader, const QString& path) {
        const fixtures::FixtureCut cut{path, 0, kDuration, FramingMode::fit};
        switch (reader) {
        case Reader::exportVideo: {
            VideoExportService service(openFileSink,
                                       [](const QString&) { return std::optional<qint64>(); });
            // Each export takes a name of its own: "out.mp4", "out 2.mp4" ...
            const QString target =
                service
                    .exportVideo({fixtures::composeCuts({cut}), {}},
                                 ExportDestination(destination.path(), QStringLiteral("out")),
                                 ExportResolution::p1080, ExportQuality::high, [](double) {})
                    .filePath;
            // The exported file is decoded again, so the check covers what was written to disk,
            // encoding included.
            VideoFrameSource written(target);
            return {written.imageAt(kAt, written.track().uprightSize(), QImage::Format_RGB32),
                    fitted(kFrameSize)};
        }
        case Reader::preview: {
            FrameRenderer renderer(fixtures::composeCuts({cut}), {}, kPreviewSize);
            return {renderer.render(MediaTime::fromSeconds(kAt)), fitted(QSizeF(kPreviewSize))};
        }
        // Leaves the switch for the grabber below it, which also gives the function a return on
        // its last path.
        case Reader::still:
            break;
        case Reader::thumbnail: {
            const QString target = QDir(destination.path()).filePath(QStringLiteral("thumb.jpg"));
            writeThumbnail(path, target, kDuration);
            // The thumbnail's file name is the same on each call. The picture is loaded into
            // memory here, so a later call that writes the file again leaves this result as it
            // was.
            const QImage thumbnail(target, "JPEG");
            return {thumbnail, QRectF(QPointF(0, 0), QSizeF(thumbnail.size()))};
        }
        }
        StillGrabber grabber(path, 0);
        const QImage still = grabber.grab(kAt);
        return {still, QRectF(QPointF(0, 0), QSizeF(still.size()))};
    }

    // Gives the bars' rectangle in a frame of the portrait shape, at any size. For the 540 x 960
    // preview the scale is 0.5, the height 303.75 and the top (960 - 303.75) / 2 = 328.125. It
    // holds for 16:9 recordings, which the 1280 x 720 ones are too.
    static QRectF fitted(QSizeF frame) {
        const double scale = frame.width() / kFrameSize.width();
        const double height = kFittedHeight * scale;
        return QRectF(0, (frame.height() - height) / 2, frame.width(), height);
    }

    fixtures::FixtureFolder folder;
    QTemporaryDir destination;
};

TEST_F(RecordingColourTest, BarsComeBackAsTheStandardRangePatternEverywhere) {
    struct Case {
        const char* name;
        BarsRecording recording;
        int nearWhiteCode;
    };
    // A brighter master keeps more highlight steps above reference white, which sits lower.
    const QList<Case> cases{
        {"HLG", {BarsEncoding::hlg}, kNearWhiteCode},
        {"PQ", {BarsEncoding::pq}, kNearWhiteCode},
        {"PQ mastered at 4000 cd/m²", {BarsEncoding::pq, 203, 4000}, kBrightMasterNearWhiteCode},
        {"BT.2020", {BarsEncoding::bt2020}, kNearWhiteCode},
    };
    for (const Case& each : cases) {
        const QString path = bars(each.recording);
        // Skipping returns from the test body, so the cases after this one are not run either.
        if (path.isEmpty())
            GTEST_SKIP() << "the ffmpeg tool with zscale and libx265 is not installed";
        for (const Reader reader : kEveryReader) {
            SCOPED_TRACE(std::string(each.name) + " through the " + nameOf(reader));
            const Read picture = read(reader, path);
            const auto difference = fixtures::differenceFromPattern(picture.picture, picture.area);
            // Has to end the test on failure, since the lines below dereference the result.
            ASSERT_TRUE(difference.has_value());
            std::printf("%s, %s: 75 %% bars CIEDE2000 mean %.2f, worst %.2f\n", each.name,
                        nameOf(reader), difference->mean, difference->worst);
            EXPECT_LE(difference->mean, kMeanDifference);
            EXPECT_LE(difference->worst, kWorstDifference);
            // Reference white stays near white.
            const QColor white = fixtures::whitePatch(picture.picture, picture.area);
            // The darkest channel decides, so a tint cannot hide behind the other two: 245, 245,
            // 225 fails a limit of 230.
            EXPECT_GE(std::min({white.red(), white.green(), white.blue()}), each.nearWhiteCode)
                << white.name().toStdString();
        }
    }
}

TEST_F(RecordingColourTest, BrightWhiteComesOutWhiteAndNeutral) {
    struct Case {
        const char* name;
        BarsRecording recording;
    };
    // The two numbers are the white patch's level and the mastering peak, both in cd/m². A peak of
    // 0 is used where the recording is to carry no mastering metadata.
    const QList<Case> cases{
        {"HLG, 1000 cd/m²", {BarsEncoding::hlg, 1000, 0}},
        {"PQ, 1000 cd/m², no mastering metadata", {BarsEncoding::pq, 1000, 0}},
        {"PQ, 4000 cd/m² on a 4000 cd/m² mastering display", {BarsEncoding::pq, 4000, 4000}},
    };
    for (const Case& each : cases) {
        const QString path = bars(each.recording);
        if (path.isEmpty())
            GTEST_SKIP() << "the ffmpeg tool with zscale and libx265 is not installed";
        for (const Reader reader : {Reader::exportVideo, Reader::preview, Reader::still}) {
            SCOPED_TRACE(std::string(each.name) + " through the " + nameOf(reader));
            const Read picture = read(reader, path);
            const QColor white = fixtures::whitePatch(picture.picture, picture.area);
            const int lowest = std::min({white.red(), white.green(), white.blue()});
            const int highest = std::max({white.red(), white.green(), white.blue()});
            EXPECT_GE(lowest, kWhiteCode) << white.name().toStdString();
            // The floor alone would let a tint through: 255, 250, 243 is above 242 in each channel
            // but spreads over 12 codes.
            EXPECT_LE(highest - lowest, kNeutralSpread) << white.name().toStdString();
        }
    }
}

// Highlights keep their order and gradation up to the recording's peak: neutral steps above
// reference white each come out at least a code brighter than the one below, the peak white.
TEST_F(RecordingColourTest, HighlightsKeepTheirStepsUpToThePeak) {
    struct Case {
        const char* name;
        BarsRecording recording;
        QList<double> nits;
    };
    // Starts at 203 cd/m², BT.2408's reference white, so each further step is a highlight.
    const QList<double> upTo1000{203, 300, 400, 600, 800, 1000};
    const QList<Case> cases{
        {"HLG", {BarsEncoding::hlg}, upTo1000},
        {"PQ mastered at 1000 cd/m²", {BarsEncoding::pq, 203, 1000}, upTo1000},
        {"PQ mastered at 4000 cd/m²",
         {BarsEncoding::pq, 203, 4000},
         upTo1000 + QList{2000.0, 4000.0}},
    };
    for (const Case& each : cases) {
        const QString path = greySteps(each.recording, each.nits);
        if (path.isEmpty())
            GTEST_SKIP() << "the ffmpeg tool with zscale and libx265 is not installed";
        const int count = int(each.nits.size());
        for (const Reader reader : kEveryReader) {
            SCOPED_TRACE(std::string(each.name) + " through the " + nameOf(reader));
            const Read picture = read(reader, path);
            std::printf("%s, %s:", each.name, nameOf(reader));
            // A placeholder: the first step has nothing below it and is not compared.
            double below = -1;
            for (int index = 0; index < count; ++index) {
                const QColor step =
                    fixtures::stepColour(picture.picture, picture.area, index, count);
                // The mean of the three channels keeps fractions of a code, so 240.0 followed by
                // 240.7 is a rise of 0.7 and fails, even where rounding would show two different
                // codes.
                const double level = (step.red() + step.green() + step.blue()) / 3.0;
                std::printf(" %g: %.1f", each.nits[index], level);
                if (index > 0) {
                    EXPECT_GE(level - below, 1) << each.nits[index] << " cd/m²";
                }
                below = level;
                // Only the last step is the recording's peak. The ones below it need not reach
                // white, and have to leave room for the steps above them.
                if (index == count - 1) {
                    const int lowest = std::min({step.red(), step.green(), step.blue()});
                    const int highest = std::max({step.red(), step.green(), step.blue()});
                    EXPECT_GE(lowest, kWhiteCode) << step.name().toStdString();
                    EXPECT_LE(highest - lowest, kNeutralSpread) << step.name().toStdString();
                }
            }
            std::printf("\n");
        }
    }
}

// BT.2100 defines HLG and PQ with BT.2020's primaries and Y'CbCr matrix alone: a recording
// that leaves either tag out shows as one that names them. An HD picture, since untagged
// standard range takes its matrix by the picture's height.
TEST_F(RecordingColourTest, HLGAndPQWithATagLeftOutShowInBT2020) {
    constexpr QSize kHD(1280, 720);
    // Tighter than the limits against the pattern, because both pictures come through the same
    // reader and its own deviation is in both.
    constexpr double kMeanTolerance = 0.3;
    constexpr double kWorstTolerance = 0.6;
    struct Case {
        const char* name;
        bool primariesTagged;
        bool matrixTagged;
    };
    const Case cases[] = {
        {"primaries left out", false, true},
        {"matrix left out", true, false},
        {"both left out", false, false},
    };
    for (const BarsEncoding encoding : {BarsEncoding::hlg, BarsEncoding::pq}) {
        // The fully tagged recording is the reference. The copies made from it below differ in
        // their tags alone, so a difference in the picture comes from how a missing tag is read.
        BarsRecording tagged{encoding};
        tagged.size = kHD;
        const QString taggedPath = bars(tagged);
        if (taggedPath.isEmpty())
            GTEST_SKIP() << "the ffmpeg tool with zscale and libx265 is not installed";
        for (const Case& each : cases) {
            BarsRecording untagged = tagged;
            untagged.primariesTagged = each.primariesTagged;
            untagged.matrixTagged = each.matrixTagged;
            const QString path = bars(untagged);
            // Writing has already worked for the tagged recording, so a failure here counts as one
            // and is no reason to skip.
            ASSERT_FALSE(path.isEmpty());
            for (const Reader reader : kEveryReader) {
                SCOPED_TRACE(std::string(nameOf(encoding)) + ", " + each.name + ", through the " +
                             nameOf(reader));
                // Both reads use the same reader, and each returns a picture held in memory, so
                // the second does not disturb the first.
                const Read expected = read(reader, taggedPath);
                const Read shown = read(reader, path);
                const auto difference = fixtures::differenceBetween(
                    shown.picture, shown.area, expected.picture, expected.area);
                std::printf(
                    "%s, %s, %s: CIEDE2000 from the tagged recording mean %.2f, worst %.2f\n",
                    nameOf(encoding), each.name, nameOf(reader), difference.mean, difference.worst);
                EXPECT_LE(difference.mean, kMeanTolerance);
                EXPECT_LE(difference.worst, kWorstTolerance);
            }
        }
    }
}

} // namespace
} // namespace tavrin
