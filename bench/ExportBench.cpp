// Export speed against the ffmpeg command line, in one run on one machine.
//
// Builds a fixed 30 s timeline from generated 1920 x 1080 recordings (a landscape clip
// fitted over its dimmed backdrop, a clip stored sideways with a quarter-turn display
// matrix, a landscape clip filling the portrait frame, one caption over the middle), exports
// it at 1080 x 1920 with our engine, then has the ffmpeg tool make the same video from the
// same files with the same encoder settings. The last line is
// "export_vs_ffmpeg_ratio <our wall time / ffmpeg's>"; the goal is at most 1.0, with our
// peak memory under 500 MB.
//
//   ExportBench [--keep DIR]     everything; DIR keeps (and reuses) the generated files
//   ExportBench --ours-only DIR  only our export of the files in DIR (for /usr/bin/time -v)
//   ExportBench --ffmpeg-only DIR  only the ffmpeg tool's (its peak memory, for comparison)
#include "media/CaptionRenderingService.h"
#include "media/RenderedProject.h"
#include "media/VideoExportService.h"
#include "media/support/CutComposition.h"
#include "media/support/MovieFixture.h"
#include "model/VideoTemplate.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>
#include <sys/resource.h>

using namespace tavrin;

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
constexpr double kCutSeconds = 10;
constexpr double kSourceSeconds = 10.5;
constexpr double kCaptionStart = 5;
constexpr double kCaptionEnd = 25;
constexpr double kSafeSide = 0.06;
constexpr double kSafeBottom = 0.22;
constexpr int kSourceBitRate = 12000000;
constexpr int kSourceKeyFrames = 30;
constexpr int kToolTimeoutMs = 600000;
// The export's own x264 frame threads, given to the tool too so both encoders work alike.
constexpr int kEncoderThreads = 6;

const char* const kFitted = "landscape-backdrop.mp4";
const char* const kSideways = "sideways.mp4";
const char* const kFilled = "landscape-fill.mp4";
const char* const kCaptionImage = "caption.png";

QString in(const QString& dir, const char* name) {
    return QDir(dir).filePath(QString::fromLatin1(name));
}

void makeRecording(const QString& path, int clockwiseRotation, int hueShift) {
    if (QFileInfo::exists(path))
        return;
    fixtures::MovieFixtureOptions options;
    options.width = 1920;
    options.height = 1080;
    options.duration = kSourceSeconds;
    options.clockwiseRotation = clockwiseRotation;
    options.texture = true;
    options.videoBitRate = kSourceBitRate;
    options.keyFrameInterval = kSourceKeyFrames;
    options.frameColour = [hueShift](int frame) {
        return QColor::fromHsv((hueShift + frame) % 360, 120, 170);
    };
    options.audio = true;
    options.channels = 2;
    options.sampleRate = 48000;
    fixtures::writeMovieFixture(path, options);
}

// One subtitle in the template's caption style, centred above the bottom safe band.
RenderedCaption caption() {
    const VideoTemplate style = VideoTemplate::templateForID(QStringLiteral("clean-review"));
    const QImage image = CaptionRenderingService::renderCaptionImage(
                             QStringLiteral("Tried it for a week: it still holds a charge"),
                             style.captionStyle, kWidth * (1 - 2 * kSafeSide), kHeight)
                             .value_or(QImage());
    const int x = (kWidth - image.width()) / 2;
    const int y = int((1 - kSafeBottom) * kHeight) - image.height();
    return {QUuid::createUuid(), image, QRect(QPoint(x, y), image.size()), kCaptionStart,
            kCaptionEnd};
}

void prepare(const QString& dir) {
    makeRecording(in(dir, kFitted), 0, 20);
    makeRecording(in(dir, kSideways), 90, 140);
    makeRecording(in(dir, kFilled), 0, 260);
    caption().image.save(in(dir, kCaptionImage));
}

RenderedProject timeline(const QString& dir) {
    fixtures::FixtureTimeline cuts;
    cuts.cuts = {{in(dir, kFitted), 0, kCutSeconds, FramingMode::fitWithBackground},
                 {in(dir, kSideways), 0, kCutSeconds, FramingMode::fit},
                 {in(dir, kFilled), 0, kCutSeconds, FramingMode::fill}};
    cuts.renderSize = QSizeF(kWidth, kHeight);
    return {fixtures::composeCuts(cuts), {caption()}};
}

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

int runOurs(const QString& dir) {
    QElapsedTimer timer;
    timer.start();
    const RenderedProject rendered = timeline(dir);
    const ExportResult result = VideoExportService().exportVideo(
        rendered, in(dir, "ours.mp4"), ExportResolution::p1080, ExportQuality::high, [](double) {});
    std::printf("ours_export_seconds %.3f\n", timer.elapsed() / 1000.0);
    std::printf("ours_file %dx%d %.3f s %lld bytes\n", result.width, result.height, result.duration,
                static_cast<long long>(result.fileSizeBytes));
    std::printf("ours_peak_rss_mb %.1f\n", peakMegabytes());
    return 0;
}

// The same edit as a filter graph: trims laid end to end, the backdrop scaled to cover
// with 8 % to spare and dimmed to 0.38 (a linear scale of Y'CbCr about black), the fitted
// picture over it, the sideways clip turned upright by the tool itself, the fill scaled and
// cropped, the caption overlaid for its time; the same encoder settings as ours, its
// thread count included.
QStringList ffmpegArguments(const QString& dir, const RenderedCaption& text) {
    const QString graph =
        QStringLiteral(
            "[0:v]trim=start=0:end=%1,setpts=PTS-STARTPTS,split=2[fitsrc][backsrc];"
            "[backsrc]scale=3686:2074,crop=1080:1920,"
            "lutyuv=y='16+(val-16)*0.38':u='128+(val-128)*0.38':v='128+(val-128)*0.38'[back];"
            "[fitsrc]scale=1080:608[fit];[back][fit]overlay=0:656[v0];"
            "[1:v]trim=start=0:end=%1,setpts=PTS-STARTPTS,scale=1080:1920[v1];"
            "[2:v]trim=start=0:end=%1,setpts=PTS-STARTPTS,scale=3413:1920,crop=1080:1920[v2];"
            "[v0][v1][v2]concat=n=3:v=1:a=0,fps=30[cat];"
            "[cat][3:v]overlay=%2:%3:enable='between(t,%4,%5)':shortest=1[out];"
            "[0:a]atrim=start=0:end=%1,asetpts=PTS-STARTPTS[a0];"
            "[1:a]atrim=start=0:end=%1,asetpts=PTS-STARTPTS[a1];"
            "[2:a]atrim=start=0:end=%1,asetpts=PTS-STARTPTS[a2];"
            "[a0][a1][a2]concat=n=3:v=0:a=1[aout]")
            .arg(kCutSeconds)
            .arg(text.frame.x())
            .arg(text.frame.y())
            .arg(kCaptionStart)
            .arg(kCaptionEnd);
    return {QStringLiteral("-v"),
            QStringLiteral("error"),
            QStringLiteral("-y"),
            QStringLiteral("-i"),
            in(dir, kFitted),
            QStringLiteral("-i"),
            in(dir, kSideways),
            QStringLiteral("-i"),
            in(dir, kFilled),
            QStringLiteral("-loop"),
            QStringLiteral("1"),
            QStringLiteral("-framerate"),
            QStringLiteral("30"),
            QStringLiteral("-t"),
            QString::number(3 * kCutSeconds),
            QStringLiteral("-i"),
            in(dir, kCaptionImage),
            QStringLiteral("-filter_complex"),
            graph,
            QStringLiteral("-map"),
            QStringLiteral("[out]"),
            QStringLiteral("-map"),
            QStringLiteral("[aout]"),
            QStringLiteral("-c:v"),
            QStringLiteral("libx264"),
            QStringLiteral("-preset"),
            QStringLiteral("veryfast"),
            QStringLiteral("-threads:v"),
            QString::number(kEncoderThreads),
            QStringLiteral("-profile:v"),
            QStringLiteral("high"),
            QStringLiteral("-b:v"),
            QStringLiteral("10000000"),
            QStringLiteral("-g"),
            QStringLiteral("60"),
            QStringLiteral("-pix_fmt"),
            QStringLiteral("yuv420p"),
            QStringLiteral("-colorspace"),
            QStringLiteral("bt709"),
            QStringLiteral("-color_primaries"),
            QStringLiteral("bt709"),
            QStringLiteral("-color_trc"),
            QStringLiteral("bt709"),
            QStringLiteral("-color_range"),
            QStringLiteral("tv"),
            QStringLiteral("-r"),
            QStringLiteral("30"),
            QStringLiteral("-c:a"),
            QStringLiteral("aac"),
            QStringLiteral("-b:a"),
            QStringLiteral("128000"),
            QStringLiteral("-ar"),
            QStringLiteral("44100"),
            QStringLiteral("-ac"),
            QStringLiteral("2"),
            QStringLiteral("-movflags"),
            QStringLiteral("+faststart"),
            in(dir, "ffmpeg.mp4")};
}

// Runs a program to its end and gives its wall time in seconds, or nothing when it failed.
std::optional<double> timed(const QString& program, const QStringList& arguments,
                            QByteArray* output = nullptr) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForFinished(kToolTimeoutMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return std::nullopt;
    const double seconds = timer.elapsed() / 1000.0;
    if (output)
        *output = process.readAllStandardOutput();
    return seconds;
}

std::optional<double> runFFmpeg(const QString& dir) {
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    const auto seconds =
        ffmpeg.isEmpty() ? std::nullopt : timed(ffmpeg, ffmpegArguments(dir, caption()));
    if (!seconds) {
        std::fprintf(stderr, "the ffmpeg tool is missing or failed\n");
        return std::nullopt;
    }
    std::printf("ffmpeg_seconds %.3f\n", *seconds);
    return seconds;
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 3 && arguments[1] == QStringLiteral("--ours-only"))
        return runOurs(arguments[2]);
    if (arguments.size() == 3 && arguments[1] == QStringLiteral("--ffmpeg-only"))
        return runFFmpeg(arguments[2]) ? 0 : 1;

    std::optional<QTemporaryDir> temporary;
    QString dir;
    if (arguments.size() == 3 && arguments[1] == QStringLiteral("--keep")) {
        dir = arguments[2];
        QDir().mkpath(dir);
    } else {
        temporary.emplace();
        dir = temporary->path();
    }
    QElapsedTimer preparing;
    preparing.start();
    prepare(dir);
    std::printf("prepare_seconds %.3f\n", preparing.elapsed() / 1000.0);

    QByteArray report;
    const auto ours =
        timed(app.applicationFilePath(), {QStringLiteral("--ours-only"), dir}, &report);
    if (!ours) {
        std::fprintf(stderr, "our export failed\n");
        return 1;
    }
    std::fputs(report.constData(), stdout);
    std::printf("ours_seconds %.3f\n", *ours);

    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    const auto theirs =
        ffmpeg.isEmpty() ? std::nullopt : timed(ffmpeg, ffmpegArguments(dir, caption()));
    if (!theirs) {
        std::fprintf(stderr, "the ffmpeg tool is missing or failed\n");
        return 1;
    }
    std::printf("ffmpeg_seconds %.3f\n", *theirs);
    std::printf("export_vs_ffmpeg_ratio %.3f\n", *ours / *theirs);
    return 0;
}
