// Import and frame-sampling speed on a phone-sized recording: a generated 10 s, 1920 x 1080,
// 30 fps H.264 clip with sound, turned a quarter for portrait, with moving texture and grain
// at a phone's bit rate and key-frame spacing. Prints the time of each import (inspection,
// bookmark, thumbnail; then with the copy), of sampling 12 stills, and of reading the clip in order
// at the preview's size. Goals: an import under 200 ms, the 12 stills in 600 ms (median). On a
// busy machine the absolute times say little, so the same run also times the ffmpeg tool
// decoding the whole clip and prints the ratios to it. Pinned to two cores, the machine the
// goals are set for (the tool too); pass --all-cores to use every core.
#include "CorePinning.h"
#include "media/ffmpeg/VideoFrameSource.h"
#include "media/import/FrameSampler.h"
#include "media/import/VideoImporter.h"
#include "media/support/MovieFixture.h"
#include "storage/ProjectStore.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using namespace tavrin;

namespace {

constexpr int kRuns = 5;
constexpr double kClipSeconds = 10;
constexpr int kStills = 12;
// A still for every 0.8 s of the 10 s clip: a budget of 12.
constexpr double kSecondsPerStill = 0.8;
constexpr double kStillSide = 512;
constexpr double kStillQuality = 0.6;
constexpr double kStillsGoalMs = 600;
constexpr int kGoalCores = 2;
constexpr int kPhoneBitRate = 12'000'000;
// Phones put a key frame every second or so.
constexpr int kPhoneKeyFrameInterval = 30;

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// The median of kRuns timings of the work, each printed.
double medianOf(const char* label, const std::function<void()>& work) {
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(millisecondsSince(start));
        std::printf("%s %d: %.1f ms\n", label, run + 1, times.back());
    }
    std::nth_element(times.begin(), times.begin() + kRuns / 2, times.end());
    return times[kRuns / 2];
}

// The ffmpeg tool run with these arguments, or nothing when it is not installed.
std::function<void()> ffmpegTool(const QStringList& arguments) {
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty())
        return {};
    return [ffmpeg, arguments] {
        QProcess tool;
        tool.start(ffmpeg, QStringList{"-v", "error", "-nostdin", "-y"} + arguments);
        tool.waitForFinished(-1);
    };
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const bool allCores = app.arguments().contains(QStringLiteral("--all-cores"));
    if (!allCores)
        bench::pinToCores(kGoalCores);
    QTemporaryDir dir;
    const QString clip = dir.filePath(QStringLiteral("phone.mp4"));

    fixtures::MovieFixtureOptions options;
    options.width = 1920;
    options.height = 1080;
    options.duration = kClipSeconds;
    options.clockwiseRotation = 90;
    options.texture = true;
    options.videoBitRate = kPhoneBitRate;
    options.keyFrameInterval = kPhoneKeyFrameInterval;
    options.audio = true;
    auto start = std::chrono::steady_clock::now();
    fixtures::writeMovieFixture(clip, options);
    std::printf("fixture: %.0f ms to generate; %s\n", millisecondsSince(start),
                allCores ? "all cores" : "pinned to 2 cores");

    const ProjectStore store(dir.filePath(QStringLiteral("workspace")));
    const QUuid project = QUuid::createUuid();
    store.ensureProjectFolders(project);
    importVideo(clip, project, false, store); // first use loads codecs and image plugins
    const double referenceImport =
        medianOf("import (reference)", [&] { importVideo(clip, project, false, store); });
    const double copyImport =
        medianOf("import (copy)", [&] { importVideo(clip, project, true, store); });

    VideoAsset asset;
    asset.id = QUuid::createUuid();
    asset.duration = kClipSeconds;
    QList<VideoFrame> frames;
    const double sampling = medianOf("sample stills", [&] {
        frames = sampleFrames({ClipFile{asset, clip}}, kStills, kSecondsPerStill, kStillSide,
                              kStillQuality, {});
    });
    std::printf("median: import %.1f ms (reference), %.1f ms (copy); %lld stills %.1f ms\n",
                referenceImport, copyImport, static_cast<long long>(frames.size()), sampling);
    std::printf("%lld stills: median %.1f ms  goal %.0f ms  median/goal %.2f\n",
                static_cast<long long>(frames.size()), sampling, kStillsGoalMs,
                sampling / kStillsGoalMs);

    // The tool decoding the whole clip as fast as it can: the machine's speed in this run.
    if (const auto decodeAll = ffmpegTool({"-i", clip, "-f", "null", "-"})) {
        const double toolDecode = medianOf("ffmpeg tool: decode all", decodeAll);
        std::printf("ratios to the tool decoding all: import %.2f, stills %.2f\n",
                    referenceImport / toolDecode, sampling / toolDecode);
    }

    VideoFrameSource source(clip);
    const QSize previewSize(960, 540); // stored orientation of a 540 x 960 portrait frame
    const int frameCount = static_cast<int>(kClipSeconds * 30);
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < frameCount; ++i)
        source.imageAt(i / 30.0, previewSize);
    const double elapsed = millisecondsSince(start);
    std::printf("in order at 960 x 540: %d frames in %.0f ms (%.0f fps), %d seeks\n", frameCount,
                elapsed, frameCount * 1000.0 / elapsed, source.seekCount());
    return 0;
}
