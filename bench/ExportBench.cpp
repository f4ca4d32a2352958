// Export speed, CPU time and memory against the ffmpeg command line, in one run on one
// machine.
//
// Builds a fixed 30 s timeline from generated recordings (a clip fitted over its dimmed
// backdrop, a clip stored sideways with a quarter-turn display matrix, a clip filling the
// portrait frame, one caption over the middle), exports it at 1080 x 1920 with our engine,
// then has the ffmpeg tool make the same video from the same files with the same encoder
// settings. Both run as child processes, one after the other; their wall times, CPU times
// (user + sys) and peak memories are printed. The last line is
// "export_vs_ffmpeg_ratio <our wall time / ffmpeg's>".
//
//   ExportBench [--keep DIR] [--cores N] [SOURCES]
//       everything; DIR keeps (and reuses) the generated files; --cores N pins both
//       exports to N cores
//   ExportBench --prepare-only DIR [SOURCES]  only make the recordings in DIR
//   ExportBench --ours-only DIR [SOURCES]     only our export of the files in DIR
//   ExportBench --ffmpeg-only DIR [SOURCES]   only the ffmpeg tool's
//   ExportBench --psnr DIR [SOURCES]          how far our export pipeline's pictures are
//       from the RGB renderer's (the preview's) converted to the export format, in dB
//
// SOURCES, the recordings (1920 x 1080 H.264 without any):
//   --source WxH[:h264|hevc|hevc-hlg|hevc-pq]  recordings of that stored size and codec
//       (H.264 unless said); once for all three cuts, or three times, once per cut in
//       order. hevc-hlg and hevc-pq are the same footage made by the ffmpeg tool's zscale
//       into 10-bit BT.2020 HEVC, standard white at 203 cd/m²; the ffmpeg tool's edit then
//       tone maps them back to BT.709 (zscale to linear light, tonemap, zscale back)
//   --uhd                     short for --source 3840x2160:hevc
//   --mix                     a 1440 x 1920 cut between two 1920 x 1080 ones
// The recordings have today's bits per pixel of their codec: 12 Mbit/s at 1080p for H.264,
// 30 Mbit/s at 2160p for HEVC.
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
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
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

// One kind of recording: its stored size and picture codec, as
// "WxH[:h264|hevc|hevc-hlg|hevc-pq]".
struct SourceKind {
    enum class Range { standard, hlg, pq };

    int width = 1920;
    int height = 1080;
    bool hevc = false;
    Range range = Range::standard;

    QString codecName() const {
        if (range != Range::standard)
            return range == Range::hlg ? QStringLiteral("hevc-hlg") : QStringLiteral("hevc-pq");
        return hevc ? QStringLiteral("hevc") : QStringLiteral("h264");
    }
    QString name() const {
        return QStringLiteral("%1x%2:%3").arg(width).arg(height).arg(codecName());
    }
    QString transfer() const {
        return range == Range::hlg ? QStringLiteral("arib-std-b67") : QStringLiteral("smpte2084");
    }
    const char* encoder() const { return hevc ? "libx265" : "libx264"; }
    // Today's recordings' bits per pixel: 12 Mbit/s for 1080p H.264, 30 for 2160p HEVC.
    int bitRate() const {
        const double perPixel = hevc ? 30e6 / (3840 * 2160) : 12e6 / (1920 * 1080);
        return int(std::lround(perPixel * width * height));
    }
    QSize shown(int clockwiseRotation) const {
        return clockwiseRotation % 180 ? QSize(height, width) : QSize(width, height);
    }

    static std::optional<SourceKind> parse(const QString& text) {
        static const QRegularExpression form(
            QStringLiteral("^(\\d+)x(\\d+)(?::(h264|hevc|hevc-hlg|hevc-pq))?$"));
        const QRegularExpressionMatch match = form.match(text);
        if (!match.hasMatch())
            return std::nullopt;
        const QString codec = match.captured(3);
        SourceKind kind{match.captured(1).toInt(), match.captured(2).toInt(),
                        codec.startsWith(QStringLiteral("hevc")),
                        codec == QStringLiteral("hevc-hlg")  ? Range::hlg
                        : codec == QStringLiteral("hevc-pq") ? Range::pq
                                                             : Range::standard};
        if (kind.width < 16 || kind.height < 16 || kind.width % 2 || kind.height % 2 ||
            kind.width > 8192 || kind.height > 8192)
            return std::nullopt;
        return kind;
    }
};
const SourceKind kHD{1920, 1080, false};
const SourceKind kUHD{3840, 2160, true};

// The timeline's three cuts, in order, each from a recording of its own.
struct Cut {
    const char* name;
    int clockwiseRotation;
    int hueShift;
    FramingMode framing;
};
const Cut kCuts[] = {{"landscape-backdrop", 0, 20, FramingMode::fitWithBackground},
                     {"sideways", 90, 140, FramingMode::fit},
                     {"landscape-fill", 0, 260, FramingMode::fill}};
constexpr int kCutCount = 3;
// The recordings of each cut, in order.
using Sources = std::array<SourceKind, kCutCount>;

const char* const kCaptionImage = "caption.png";

QString in(const QString& dir, const QString& name) {
    return QDir(dir).filePath(name);
}

QString recording(const QString& dir, const Cut& cut, const SourceKind& kind) {
    return in(dir, QStringLiteral("%1-%2.mp4")
                       .arg(QLatin1String(cut.name),
                            kind.name().replace(QLatin1Char(':'), QLatin1Char('-'))));
}

QString ffmpegTool() {
    return QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
}

// The standard-range recording made into HLG or PQ 10-bit BT.2020 HEVC by the ffmpeg tool,
// at the same bit rate, key frames and display matrix, the sound copied.
bool makeHighRange(const QString& standard, const QString& path, const SourceKind& kind) {
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedChannels);
    tool.start(
        ffmpegTool(),
        {QStringLiteral("-v"),
         QStringLiteral("error"),
         QStringLiteral("-y"),
         QStringLiteral("-noautorotate"),
         QStringLiteral("-i"),
         standard,
         QStringLiteral("-vf"),
         QStringLiteral("zscale=tin=bt709:min=bt709:pin=bt709:rin=tv:t=linear:p=bt709:"
                        "npl=203,format=gbrpf32le,zscale=p=bt2020:t=%1:m=bt2020nc:r=tv:"
                        "npl=203,format=yuv420p10le")
             .arg(kind.transfer()),
         QStringLiteral("-c:v"),
         QStringLiteral("libx265"),
         QStringLiteral("-preset"),
         QStringLiteral("ultrafast"),
         QStringLiteral("-b:v"),
         QString::number(kind.bitRate()),
         QStringLiteral("-x265-params"),
         QStringLiteral("log-level=error:keyint=%1:min-keyint=%1:scenecut=0").arg(kSourceKeyFrames),
         QStringLiteral("-color_primaries"),
         QStringLiteral("bt2020"),
         QStringLiteral("-color_trc"),
         kind.transfer(),
         QStringLiteral("-colorspace"),
         QStringLiteral("bt2020nc"),
         QStringLiteral("-color_range"),
         QStringLiteral("tv"),
         QStringLiteral("-c:a"),
         QStringLiteral("copy"),
         path});
    return tool.waitForFinished(-1) && tool.exitStatus() == QProcess::NormalExit &&
           tool.exitCode() == 0;
}

void makeRecording(const QString& path, const SourceKind& kind, int clockwiseRotation,
                   int hueShift) {
    if (QFileInfo::exists(path))
        return;
    if (kind.range != SourceKind::Range::standard) {
        SourceKind standard = kind;
        standard.range = SourceKind::Range::standard;
        const QString standardPath = path + QStringLiteral(".standard.mp4");
        makeRecording(standardPath, standard, clockwiseRotation, hueShift);
        if (!makeHighRange(standardPath, path, kind))
            std::fprintf(stderr, "the ffmpeg tool could not make %s\n", qPrintable(path));
        QFile::remove(standardPath);
        return;
    }
    fixtures::MovieFixtureOptions options;
    options.width = kind.width;
    options.height = kind.height;
    options.videoEncoder = kind.encoder();
    options.duration = kSourceSeconds;
    options.clockwiseRotation = clockwiseRotation;
    options.texture = true;
    options.videoBitRate = kind.bitRate();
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

void prepare(const QString& dir, const Sources& sources) {
    for (int i = 0; i < kCutCount; ++i)
        makeRecording(recording(dir, kCuts[i], sources[i]), sources[i], kCuts[i].clockwiseRotation,
                      kCuts[i].hueShift);
    caption().image.save(in(dir, QLatin1String(kCaptionImage)));
}

RenderedProject timeline(const QString& dir, const Sources& sources) {
    fixtures::FixtureTimeline cuts;
    for (int i = 0; i < kCutCount; ++i)
        cuts.cuts.push_back(
            {recording(dir, kCuts[i], sources[i]), 0, kCutSeconds, kCuts[i].framing});
    cuts.renderSize = QSizeF(kWidth, kHeight);
    return {fixtures::composeCuts(cuts), {caption()}};
}

int runOurs(const QString& dir, const Sources& sources) {
    QElapsedTimer timer;
    timer.start();
    const RenderedProject rendered = timeline(dir, sources);
    // A kept folder holds the last run's file; an export never replaces one.
    QFile::remove(in(dir, QStringLiteral("ours.mp4")));
    const ExportResult result = VideoExportService().exportVideo(
        rendered, ExportDestination(dir, QStringLiteral("ours")), ExportResolution::p1080,
        ExportQuality::high, [](double) {});
    std::printf("ours_export_seconds %.3f\n", timer.elapsed() / 1000.0);
    std::printf("ours_file %dx%d %.3f s %lld bytes\n", result.width, result.height, result.duration,
                static_cast<long long>(result.fileSizeBytes));
    return 0;
}

// The recording's shown picture scaled by `factor`, as "W:H" for the scale filter.
QString scaledBy(QSize shown, double factor) {
    return QStringLiteral("%1:%2")
        .arg(std::lround(shown.width() * factor))
        .arg(std::lround(shown.height() * factor));
}

// One cut as a filter chain from input `index` to the label v<index>: trimmed, turned
// upright by the tool itself, and framed as ours frames it. The backdrop is scaled to cover
// with 8 % to spare and dimmed to 0.38 (a linear scale of Y'CbCr about black), the fitted
// picture centred over it; a fit alone is centred on black; a fill is scaled and cropped.
QString cutFilter(int index, const Cut& cut, const SourceKind& kind) {
    const QSize shown = kind.shown(cut.clockwiseRotation);
    const double fit = std::min(double(kWidth) / shown.width(), double(kHeight) / shown.height());
    const double cover = std::max(double(kWidth) / shown.width(), double(kHeight) / shown.height());
    const QSize fitted(int(std::lround(shown.width() * fit)),
                       int(std::lround(shown.height() * fit)));
    // HLG and PQ as they are usually brought back: to linear light with reference white at
    // 1, tone mapped (mobius: linear below its knee, like ours), back to BT.709.
    const QString toneMapped =
        kind.range == SourceKind::Range::standard
            ? QString()
            : QStringLiteral(",zscale=t=linear:npl=203,format=gbrpf32le,zscale=p=bt709,"
                             "tonemap=tonemap=mobius:param=0.6:desat=0,"
                             "zscale=t=bt709:m=bt709:r=tv,format=yuv420p");
    const QString trimmed = QStringLiteral("[%1:v]trim=start=0:end=%2,setpts=PTS-STARTPTS")
                                .arg(index)
                                .arg(kCutSeconds) +
                            toneMapped;
    const QString frame = QStringLiteral("%1:%2").arg(kWidth).arg(kHeight);
    const QString centred = QStringLiteral("%1:%2")
                                .arg((kWidth - fitted.width()) / 2)
                                .arg((kHeight - fitted.height()) / 2);
    switch (cut.framing) {
    case FramingMode::fitWithBackground:
        return trimmed +
               QStringLiteral(",split=2[fit%1][back%1];[back%1]scale=%2,crop=%3,"
                              "lutyuv=y='16+(val-16)*0.38':u='128+(val-128)*0.38':"
                              "v='128+(val-128)*0.38'[dim%1];[fit%1]scale=%4[fitted%1];"
                              "[dim%1][fitted%1]overlay=%5[v%1]")
                   .arg(index)
                   .arg(scaledBy(shown, cover * 1.08), frame, scaledBy(shown, fit), centred);
    case FramingMode::fit:
        return trimmed + QStringLiteral(",scale=%1%2[v%3]")
                             .arg(scaledBy(shown, fit),
                                  fitted == QSize(kWidth, kHeight)
                                      ? QString()
                                      : QStringLiteral(",pad=%1:%2").arg(frame, centred))
                             .arg(index);
    default:
        return trimmed + QStringLiteral(",scale=%1,crop=%2[v%3]")
                             .arg(scaledBy(shown, cover), frame)
                             .arg(index);
    }
}

// The same edit as a filter graph: the cuts laid end to end, the caption overlaid for its
// time; the same encoder settings as ours, its thread count included.
QStringList ffmpegArguments(const QString& dir, const Sources& sources,
                            const RenderedCaption& text) {
    QStringList graph;
    QStringList inputs;
    for (int i = 0; i < kCutCount; ++i) {
        graph << cutFilter(i, kCuts[i], sources[i]);
        inputs << QStringLiteral("-i") << recording(dir, kCuts[i], sources[i]);
    }
    graph << QStringLiteral("[v0][v1][v2]concat=n=3:v=1:a=0,fps=30[cat]")
          << QStringLiteral("[cat][3:v]overlay=%1:%2:enable='between(t,%3,%4)':shortest=1[out]")
                 .arg(text.frame.x())
                 .arg(text.frame.y())
                 .arg(kCaptionStart)
                 .arg(kCaptionEnd);
    for (int i = 0; i < kCutCount; ++i)
        graph << QStringLiteral("[%1:a]atrim=start=0:end=%2,asetpts=PTS-STARTPTS[a%1]")
                     .arg(i)
                     .arg(kCutSeconds);
    graph << QStringLiteral("[a0][a1][a2]concat=n=3:v=0:a=1[aout]");
    // The export's own x264 frame threads and the settings that change what x264 writes, so
    // both encoders work alike.
    const ExportMemoryPlan::Encoding encoder =
        ExportJob::memoryPlanFor(timeline(dir, sources).built).encoding();
    return QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")} +
           inputs +
           QStringList{QStringLiteral("-loop"),
                       QStringLiteral("1"),
                       QStringLiteral("-framerate"),
                       QStringLiteral("30"),
                       QStringLiteral("-t"),
                       QString::number(kCutCount * kCutSeconds),
                       QStringLiteral("-i"),
                       in(dir, QLatin1String(kCaptionImage)),
                       QStringLiteral("-filter_complex"),
                       graph.join(QLatin1Char(';')),
                       QStringLiteral("-map"),
                       QStringLiteral("[out]"),
                       QStringLiteral("-map"),
                       QStringLiteral("[aout]"),
                       QStringLiteral("-c:v"),
                       QStringLiteral("libx264"),
                       QStringLiteral("-preset"),
                       QStringLiteral("veryfast"),
                       QStringLiteral("-threads:v"),
                       QString::number(encoder.threads),
                       QStringLiteral("-x264-params"),
                       encoder.parameters(),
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
                       in(dir, QStringLiteral("ffmpeg.mp4"))};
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

int runFFmpeg(const QString& dir, const Sources& sources) {
    const auto cost = ffmpegTool().isEmpty()
                          ? std::nullopt
                          : measured(ffmpegTool(), ffmpegArguments(dir, sources, caption()));
    if (!cost) {
        std::fprintf(stderr, "the ffmpeg tool is missing or failed\n");
        return 1;
    }
    print("ffmpeg", *cost);
    return 0;
}

// Our export's pictures against the RGB renderer's converted as the export used to convert
// them, one cut at a time and over the whole timeline (Y, Cb and Cr together).
int runPSNR(const QString& dir, const Sources& sources) {
    const RenderedProject rendered = timeline(dir, sources);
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

// Takes the recordings' options out of the arguments: --source WxH[:codec], once for every
// cut or once per cut in order, --uhd for 3840x2160:hevc, --mix for a 1440 x 1920 cut
// between two 1080p ones; 1920x1080:h264 without any. Nothing when they make no timeline.
std::optional<Sources> takeSources(QStringList& arguments) {
    std::vector<SourceKind> kinds;
    if (arguments.removeAll(QStringLiteral("--uhd")) > 0)
        kinds.push_back(kUHD);
    if (arguments.removeAll(QStringLiteral("--mix")) > 0)
        kinds.insert(kinds.end(), {kHD, SourceKind{1440, 1920, false}, kHD});
    for (qsizetype at = arguments.indexOf(QStringLiteral("--source")); at >= 0;
         at = arguments.indexOf(QStringLiteral("--source"))) {
        const auto kind =
            at + 1 < arguments.size() ? SourceKind::parse(arguments[at + 1]) : std::nullopt;
        if (!kind)
            return std::nullopt;
        kinds.push_back(*kind);
        arguments.remove(at, 2);
    }
    if (kinds.empty())
        kinds.push_back(kHD);
    if (kinds.size() == 1)
        return Sources{kinds[0], kinds[0], kinds[0]};
    if (kinds.size() == kCutCount)
        return Sources{kinds[0], kinds[1], kinds[2]};
    return std::nullopt;
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList arguments = app.arguments();
    const std::optional<Sources> sources = takeSources(arguments);
    if (!sources) {
        std::fprintf(stderr, "--source takes WxH or WxH:codec (h264, hevc, hevc-hlg, hevc-pq), "
                             "once or once per cut\n");
        return 1;
    }
    QStringList passOn;
    for (const SourceKind& kind : *sources)
        passOn << QStringLiteral("--source") << kind.name();
    if (arguments.size() == 3 && arguments[1] == QStringLiteral("--prepare-only")) {
        prepare(arguments[2], *sources);
        return 0;
    }
    if (arguments.size() == 3 && arguments[1] == QStringLiteral("--ours-only"))
        return runOurs(arguments[2], *sources);
    if (arguments.size() == 3 && arguments[1] == QStringLiteral("--ffmpeg-only"))
        return runFFmpeg(arguments[2], *sources);
    if (arguments.size() == 3 && arguments[1] == QStringLiteral("--psnr"))
        return runPSNR(arguments[2], *sources);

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
    const auto theirs = measured(ffmpegTool(), ffmpegArguments(dir, *sources, caption()));
    if (!theirs) {
        std::fprintf(stderr, "the ffmpeg tool failed\n");
        return 1;
    }
    print("ffmpeg", *theirs);
    std::printf("export_cpu_ratio %.3f\n", ours->cpuSeconds / theirs->cpuSeconds);
    std::printf("export_vs_ffmpeg_ratio %.3f\n", ours->wallSeconds / theirs->wallSeconds);
    return 0;
}
