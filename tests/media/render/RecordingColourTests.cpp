#include "media/composition/MediaTime.h"
#include "media/export/VideoExportService.h"
#include "media/ffmpeg/VideoFrameSource.h"
#include "media/import/StillGrabber.h"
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
// recording's pictures are read: the export, the preview and the stills.
enum class Reader { exportVideo, preview, still };

constexpr double kAt = 0.1;
constexpr QSizeF kFrameSize(1080, 1920);
constexpr QSize kPreviewSize(540, 960);
// The 320 x 180 bars fitted into the portrait frame: 1080 x 607.5 in the middle.
constexpr double kFittedHeight = 1080.0 * 180 / 320;
// ITU-R BT.2408's goals: the 75 % bars as the exact inverse gives them, white at 1000
// cd/m² (and more) white, reference white near it.
constexpr double kMeanDifference = 2;
constexpr double kWorstDifference = 4;
constexpr int kWhiteCode = 242;     // 95 % of 255
constexpr int kNearWhiteCode = 230; // 90 %
constexpr int kNeutralSpread = 3;

const char* nameOf(Reader reader) {
    switch (reader) {
    case Reader::exportVideo:
        return "export";
    case Reader::preview:
        return "preview";
    case Reader::still:
        break;
    }
    return "still";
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

struct Read {
    QImage picture;
    QRectF area;
};

class RecordingColourTest : public ::testing::Test {
protected:
    QString bars(const BarsRecording& recording) {
        const QString path = folder.path(QStringLiteral("bars-%1-%2-%3.mp4")
                                             .arg(int(recording.encoding))
                                             .arg(recording.whiteNits)
                                             .arg(recording.masteringPeakNits));
        if (!QFile::exists(path) && !fixtures::writeBars(path, recording))
            return {};
        return path;
    }

    Read read(Reader reader, const QString& path) {
        const fixtures::FixtureCut cut{path, 0, 0.2, FramingMode::fit};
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
            VideoFrameSource written(target);
            return {written.imageAt(kAt, written.track().uprightSize(), QImage::Format_RGB32),
                    fitted(kFrameSize)};
        }
        case Reader::preview: {
            FrameRenderer renderer(fixtures::composeCuts({cut}), {}, kPreviewSize);
            return {renderer.render(MediaTime::fromSeconds(kAt)), fitted(QSizeF(kPreviewSize))};
        }
        case Reader::still:
            break;
        }
        StillGrabber grabber(path, 0);
        const QImage still = grabber.grab(kAt);
        return {still, QRectF(QPointF(0, 0), QSizeF(still.size()))};
    }

    static QRectF fitted(QSizeF frame) {
        const double scale = frame.width() / kFrameSize.width();
        const double height = kFittedHeight * scale;
        return QRectF(0, (frame.height() - height) / 2, frame.width(), height);
    }

    fixtures::FixtureFolder folder;
    QTemporaryDir destination;
};

TEST_F(RecordingColourTest, BarsComeBackAsTheStandardRangePatternEverywhere) {
    for (const BarsEncoding encoding :
         {BarsEncoding::hlg, BarsEncoding::pq, BarsEncoding::bt2020}) {
        const QString path = bars({encoding, 203, 0});
        if (path.isEmpty())
            GTEST_SKIP() << "the ffmpeg tool with zscale and libx265 is not installed";
        for (const Reader reader : {Reader::exportVideo, Reader::preview, Reader::still}) {
            SCOPED_TRACE(std::string(nameOf(encoding)) + " through the " + nameOf(reader));
            const Read picture = read(reader, path);
            const auto difference = fixtures::differenceFromPattern(picture.picture, picture.area);
            ASSERT_TRUE(difference.has_value());
            std::printf("%s, %s: 75 %% bars CIEDE2000 mean %.2f, worst %.2f\n", nameOf(encoding),
                        nameOf(reader), difference->mean, difference->worst);
            EXPECT_LE(difference->mean, kMeanDifference);
            EXPECT_LE(difference->worst, kWorstDifference);
            // Reference white stays near white.
            const QColor white = fixtures::whitePatch(picture.picture, picture.area);
            EXPECT_GE(std::min({white.red(), white.green(), white.blue()}), kNearWhiteCode)
                << white.name().toStdString();
        }
    }
}

TEST_F(RecordingColourTest, BrightWhiteComesOutWhiteAndNeutral) {
    struct Case {
        const char* name;
        BarsRecording recording;
    };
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
            EXPECT_LE(highest - lowest, kNeutralSpread) << white.name().toStdString();
        }
    }
}

} // namespace
} // namespace tavrin
