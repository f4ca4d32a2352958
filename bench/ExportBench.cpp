// Export speed, CPU time and memory against the ffmpeg command line, in one run on one
// machine.
//
// Builds a fixed 30 s timeline from generated landscape recordings (a clip fitted over its
// dimmed backdrop, a clip stored sideways with a quarter-turn display matrix, a clip filling
// the portrait frame, one caption over the middle), exports it at 1080 x 1920 with our
// engine, then has the ffmpeg tool make the same video from the same files with the same
// encoder settings. Both run as child processes, one after the other; their wall times,
// CPU times (user + sys) and peak memories are printed. The last line is
// "export_vs_ffmpeg_ratio <our wall time / ffmpeg's>".
//
//   ExportBench [--keep DIR] [--cores N] [--uhd]
//       everything; DIR keeps (and reuses) the generated files; --cores N pins both
//       exports to N cores; --uhd uses 3840 x 2160 HEVC recordings instead of 1920 x 1080
//       H.264 ones
//   ExportBench --prepare-only DIR [--uhd]  only make the recordings in DIR
//   ExportBench --ours-only DIR [--uhd]     only our export of the files in DIR
//   ExportBench --ffmpeg-only DIR [--uhd]   only the ffmpeg tool's
//   ExportBench --psnr DIR [--uhd]          how far our export pipeline's pictures are from
//       the RGB renderer's (the preview's) converted to the export format, in dB
#include "CorePinning.h"

#include "media/export/ExportJob.h"
#include "media/export/ExportPictureSource.h"
#include "media/export/VideoExportService.h"
#include "media/ffmpeg/Frame.h"
#include "media/render/CaptionRenderingService.h"
#include "media/render/FrameRenderer.h"
#include "media/render/RenderedProject.h"
#include "media/support/CutComposition.h"
#include "media/support/MovieFixture.h"
#include "media/support/PictureDifference.h"
#include "media/support/ReferencePicture.h"
#include "model/VideoTemplate.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <optional>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

using namespace tavrin;

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
constexpr int kFramesPerSecond = 30;
constexpr double kCutSeconds = 10;
constexpr double kSourceSeconds = 10.5;
constexpr double kCaptionStart = 5;
constexpr double kCaptionEnd = 25;
constexpr double kSafeSide = 0.06;
constexpr double kSafeBottom = 0.22;
constexpr int kSourceKeyFrames = 30;
// Every so many frames of the timeline are compared by --psnr.
constexpr int kPSNRFrameStep = 5;

// The recordings: phone-like 1080p H.264, or 2160p HEVC for the memory goal.
struct SourceKind {
    const char* suffix;
    int width;
    int height;
    const char* encoder;
    int bitRate;
};
constexpr SourceKind kHD{"", 1920, 1080, "libx264", 12000000};
constexpr SourceKind kUHD{"-uhd", 3840, 2160, "libx265", 30000000};

const char* const kFitted = "landscape-backdrop";
const char* const kSideways = "sideways";
const char* const kFilled = "landscape-fill";
const char* const kCaptionImage = "caption.png";

QString in(const QString& dir, const QString& name) {
    return QDir(dir).filePath(name);
}

QString recording(const QString& dir, const char* name, const SourceKind& kind) {
    return in(dir, QStringLiteral("%1%2.mp4").arg(QLatin1String(name), QLatin1String(kind.suffix)));
}

void makeRecording(const QString& path, const SourceKind& kind, int clockwiseRotation,
                   int hueShift) {
    if (QFileInfo::exists(path))
        return;
    fixtures::MovieFixtureOptions options;
    options.width = kind.width;
    options.height = kind.height;
    options.videoEncoder = kind.encoder;
    options.duration = kSourceSeconds;
    options.clockwiseRotation = clockwiseRotation;
    options.texture = true;
    options.videoBitRate = kind.bitRate;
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

void prepare(const QString& dir, const SourceKind& kind) {
    makeRecording(recording(dir, kFitted, kind), kind, 0, 20);
    makeRecording(recording(dir, kSideways, kind), kind, 90, 140);
    makeRecording(recording(dir, kFilled, kind), kind, 0, 260);
    caption().image.save(in(dir, QLatin1String(kCaptionImage)));
}

RenderedProject timeline(const QString& dir, const SourceKind& kind) {
    fixtures::FixtureTimeline cuts;
    cuts.cuts = {{recording(dir, kFitted, kind), 0, kCutSeconds, FramingMode::fitWithBackground},
                 {recording(dir, kSideways, kind), 0, kCutSeconds, FramingMode::fit},
                 {recording(dir, kFilled, kind), 0, kCutSeconds, FramingMode::fill}};
    cuts.renderSize = QSizeF(kWidth, kHeight);
    return {fixtures::composeCuts(cuts), {caption()}};
}

int runOurs(const QString& dir, const SourceKind& kind) {
    QElapsedTimer timer;
    timer.start();
    const RenderedProject rendered = timeline(dir, kind);
    const ExportResult result = VideoExportService().exportVideo(
        rendered, in(dir, QStringLiteral("ours.mp4")), ExportResolution::p1080, ExportQuality::high,
        [](double) {});
    std::printf("ours_export_seconds %.3f\n", timer.elapsed() / 1000.0);
    std::printf("ours_file %dx%d %.3f s %lld bytes\n", result.width, result.height, result.duration,
                static_cast<long long>(result.fileSizeBytes));
    return 0;
}

// The same edit as a filter graph: trims laid end to end, the backdrop scaled to cover
// with 8 % to spare and dimmed to 0.38 (a linear scale of Y'CbCr about black), the fitted
// picture over it, the sideways clip turned upright by the tool itself, the fill scaled and
// cropped, the caption overlaid for its time; the same encoder settings as ours, its
// thread count included.
QStringList ffmpegArguments(const QString& dir, const SourceKind& kind,
                            const RenderedCaption& text) {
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
    return {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
            QStringLiteral("-i"), recording(dir, kFitted, kind), QStringLiteral("-i"),
            recording(dir, kSideways, kind), QStringLiteral("-i"), recording(dir, kFilled, kind),
            QStringLiteral("-loop"), QStringLiteral("1"), QStringLiteral("-framerate"),
            QStringLiteral("30"), QStringLiteral("-t"), QString::number(3 * kCutSeconds),
            QStringLiteral("-i"), in(dir, QLatin1String(kCaptionImage)),
            QStringLiteral("-filter_complex"), graph, QStringLiteral("-map"),
            QStringLiteral("[out]"), QStringLiteral("-map"), QStringLiteral("[aout]"),
            QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
            QStringLiteral("veryfast"), QStringLiteral("-threads:v"),
            // The export's own x264 frame threads and the settings that change what x264
            // writes, so both encoders work alike.
            QString::number(ExportJob::encoderThreadsFor(std::int64_t(kind.width) * kind.height)),
            QStringLiteral("-x264-params"),
            ExportJob::encoderParametersFor(std::int64_t(kind.width) * kind.height),
            QStringLiteral("-profile:v"), QStringLiteral("high"), QStringLiteral("-b:v"),
            QStringLiteral("10000000"), QStringLiteral("-g"), QStringLiteral("60"),
            QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-colorspace"),
            QStringLiteral("bt709"), QStringLiteral("-color_primaries"), QStringLiteral("bt709"),
            QStringLiteral("-color_trc"), QStringLiteral("bt709"), QStringLiteral("-color_range"),
            QStringLiteral("tv"), QStringLiteral("-r"), QStringLiteral("30"),
            QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"),
            QStringLiteral("128000"), QStringLiteral("-ar"), QStringLiteral("44100"),
            QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-movflags"),
            QStringLiteral("+faststart"), in(dir, QStringLiteral("ffmpeg.mp4"))};
}

// What one child process cost, from the kernel's own accounting of it.
struct ChildCost {
    double wallSeconds = 0;
    double cpuSeconds = 0; // user + sys, all its threads
    double peakMegabytes = 0;
};

double seconds(const timeval& time) {
    return double(time.tv_sec) + double(time.tv_usec) / 1e6;
}

// Runs a program to its end with this process's output and affinity; nothing when it
// could not start or failed.
std::optional<ChildCost> measured(const QString& program, const QStringList& arguments) {
    std::vector<QByteArray> texts{QFile::encodeName(program)};
    for (const QString& argument : arguments)
        texts.push_back(argument.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    std::fflush(stdout);
    QElapsedTimer timer;
    timer.start();
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return std::nullopt;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return ChildCost{timer.elapsed() / 1000.0, seconds(usage.ru_utime) + seconds(usage.ru_stime),
                     usage.ru_maxrss / 1024.0};
}

void print(const char* who, const ChildCost& cost) {
    std::printf("%s_seconds %.3f\n%s_cpu_seconds %.3f\n%s_peak_rss_mb %.1f\n", who,
                cost.wallSeconds, who, cost.cpuSeconds, who, cost.peakMegabytes);
}

QString ffmpegTool() {
    return QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
}

int runFFmpeg(const QString& dir, const SourceKind& kind) {
    const auto cost = ffmpegTool().isEmpty()
                          ? std::nullopt
                          : measured(ffmpegTool(), ffmpegArguments(dir, kind, caption()));
    if (!cost) {
        std::fprintf(stderr, "the ffmpeg tool is missing or failed\n");
        return 1;
    }
    print("ffmpeg", *cost);
    return 0;
}

// Our export's pictures against the RGB renderer's converted as the export used to convert
// them, one cut at a time and over the whole timeline (Y, Cb and Cr together).
int runPSNR(const QString& dir, const SourceKind& kind) {
    const RenderedProject rendered = timeline(dir, kind);
    FrameRenderer reference(rendered.built, rendered.captions);
    const int frameCount = int(std::lround(rendered.built.duration * kFramesPerSecond));
    ExportPictureSource ours(rendered.built, rendered.captions, frameCount);
    const int framesPerCut = int(kCutSeconds * kFramesPerSecond);
    std::vector<fixtures::PictureDifference> cuts(3);
    fixtures::PictureDifference all;
    for (int index = 0; index < frameCount; ++index) {
        std::unique_ptr<Frame> actual = ours.next();
        if (!actual)
            break;
        if (index % kPSNRFrameStep == 0) {
            const Frame expected =
                fixtures::referencePicture(reference, MediaTime(index, kFramesPerSecond));
            cuts[std::size_t(std::min(index / framesPerCut, 2))].add(actual->get(), expected.get());
            all.add(actual->get(), expected.get());
        }
        ours.recycle(std::move(actual));
    }
    const char* names[] = {"backdrop", "sideways", "fill"};
    for (std::size_t cut = 0; cut < cuts.size(); ++cut)
        std::printf("psnr_%s_db %.2f\n", names[cut], cuts[cut].psnr());
    std::printf("psnr_all_db %.2f\n", all.psnr());
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList arguments = app.arguments();
    const bool uhd = arguments.removeAll(QStringLiteral("--uhd")) > 0;
    const SourceKind& kind = uhd ? kUHD : kHD;
    QStringList passOn;
    if (uhd)
        passOn << QStringLiteral("--uhd");
    if (arguments.size() == 3 && arguments[1] == QStringLiteral("--prepare-only")) {
        prepare(arguments[2], kind);
        return 0;
    }
    if (arguments.size() == 3 && arguments[1] == QStringLiteral("--ours-only"))
        return runOurs(arguments[2], kind);
    if (arguments.size() == 3 && arguments[1] == QStringLiteral("--ffmpeg-only"))
        return runFFmpeg(arguments[2], kind);
    if (arguments.size() == 3 && arguments[1] == QStringLiteral("--psnr"))
        return runPSNR(arguments[2], kind);

    if (const qsizetype at = arguments.indexOf(QStringLiteral("--cores"));
        at > 0 && at + 1 < arguments.size()) {
        const int cores = arguments[at + 1].toInt();
        if (cores < 1 || !bench::pinToCores(cores)) {
            std::fprintf(stderr, "cannot pin to %s cores\n", qPrintable(arguments[at + 1]));
            return 1;
        }
        std::printf("cores %d\n", cores);
        arguments.remove(at, 2);
    }
    std::optional<QTemporaryDir> temporary;
    QString dir;
    if (arguments.size() == 3 && arguments[1] == QStringLiteral("--keep")) {
        dir = arguments[2];
        QDir().mkpath(dir);
    } else {
        temporary.emplace();
        dir = temporary->path();
    }
    // The recordings are made by a child as well: a process started from this one counts
    // this one's largest size in its own peak (Linux carries it over when it starts).
    const auto prepared = measured(app.applicationFilePath(),
                                   QStringList{QStringLiteral("--prepare-only"), dir} + passOn);
    if (!prepared) {
        std::fprintf(stderr, "the recordings could not be made\n");
        return 1;
    }
    std::printf("prepare_seconds %.3f\n", prepared->wallSeconds);

    const auto ours = measured(app.applicationFilePath(),
                               QStringList{QStringLiteral("--ours-only"), dir} + passOn);
    if (!ours) {
        std::fprintf(stderr, "our export failed\n");
        return 1;
    }
    print("ours", *ours);
    if (ffmpegTool().isEmpty()) {
        std::fprintf(stderr, "the ffmpeg tool is missing\n");
        return 1;
    }
    const auto theirs = measured(ffmpegTool(), ffmpegArguments(dir, kind, caption()));
    if (!theirs) {
        std::fprintf(stderr, "the ffmpeg tool failed\n");
        return 1;
    }
    print("ffmpeg", *theirs);
    std::printf("export_cpu_ratio %.3f\n", ours->cpuSeconds / theirs->cpuSeconds);
    std::printf("export_vs_ffmpeg_ratio %.3f\n", ours->wallSeconds / theirs->wallSeconds);
    return 0;
}
