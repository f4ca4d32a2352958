// Preview player figures on a 1080 x 1920 recording played at the preview's 540 x 960:
// the time from setting an item to its first picture, from a rebuild (a new item, then
// back to where the user was) to its picture, from a seek to its picture, and the frames
// dropped in 10 s of playback. Each figure's median is held against its goal, and no
// single time may pass 1.5 times it. Pinned to two cores, the machine the goals are set
// for; pass --all-cores to use every core. Then the seeks again on the same footage made by
// the ffmpeg tool into 8-bit HEVC and into 10-bit HLG BT.2020 HEVC (a phone's HDR
// recording), each against the first recording's seeks measured alike, the three taking
// turns ("hlg/standard": goal 1.2 at most).
#include "CorePinning.h"
#include "media/playback/PreviewPlayer.h"
#include "media/render/FrameRenderer.h"
#include "media/support/CutComposition.h"
#include "media/support/FixtureFolder.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tavrin;

namespace {

constexpr double kFirstFrameGoalMs = 100;
constexpr double kRebuildGoalMs = 80;
constexpr double kSeekGoalMs = 120;
// No single time may pass its goal by more than this.
constexpr double kWorstOverGoal = 1.5;
constexpr double kPlaybackSeconds = 10;
constexpr int kGoalCores = 2;
constexpr int kRounds = 5;
constexpr int kSettleMs = 300;
constexpr double kRebuildPosition = 5.3;
const double kSeekTargets[] = {5.3, 1.1, 8.75, 3.4, 9.9, 0.2, 6.6};
// Where the player goes untimed before the seeks compared between recordings.
constexpr double kWarmUpSeek = 2.5;
constexpr int kComparedRounds = 3;

QString makeRecording(const fixtures::FixtureFolder& folder) {
    fixtures::MovieFixtureOptions options;
    options.width = 1080;
    options.height = 1920;
    options.duration = 12;
    options.texture = true;
    options.keyFrameInterval = 30; // a phone's one key frame a second
    options.videoBitRate = 12'000'000;
    options.audio = true;
    return folder.movie(QStringLiteral("portrait.mp4"), options);
}

// The recording re-encoded by the ffmpeg tool into HEVC with the same bit rate and key
// frames: 8-bit BT.709, or (`hlg`) 10-bit HLG BT.2020, standard white at 203 cd/m².
QString makeHEVC(const fixtures::FixtureFolder& folder, const QString& recording, bool hlg) {
    const QString path = folder.path(hlg ? QStringLiteral("hlg.mp4") : QStringLiteral("hevc.mp4"));
    QStringList arguments{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                          QStringLiteral("-i"), recording};
    if (hlg)
        arguments << QStringLiteral("-vf")
                  << QStringLiteral("zscale=tin=bt709:min=bt709:pin=bt709:rin=tv:t=linear:"
                                    "p=bt709:npl=203,format=gbrpf32le,zscale=p=bt2020:"
                                    "t=arib-std-b67:m=bt2020nc:r=tv:npl=203,format=yuv420p10le")
                  << QStringLiteral("-color_primaries") << QStringLiteral("bt2020")
                  << QStringLiteral("-color_trc") << QStringLiteral("arib-std-b67")
                  << QStringLiteral("-colorspace") << QStringLiteral("bt2020nc");
    arguments << QStringLiteral("-c:v") << QStringLiteral("libx265") << QStringLiteral("-preset")
              << QStringLiteral("ultrafast") << QStringLiteral("-b:v") << QStringLiteral("12000000")
              << QStringLiteral("-x265-params")
              << QStringLiteral("log-level=error:keyint=30:min-keyint=30:scenecut=0")
              << QStringLiteral("-c:a") << QStringLiteral("copy") << path;
    QProcess tool;
    tool.start(QStandardPaths::findExecutable(QStringLiteral("ffmpeg")), arguments);
    if (!tool.waitForFinished(-1) || tool.exitCode() != 0)
        return {};
    return path;
}

std::shared_ptr<const BuiltComposition> makeItem(const QString& recording) {
    fixtures::FixtureTimeline timeline;
    timeline.renderSize = QSizeF(PreviewPlayer::kRenderSize);
    timeline.cuts = {{recording, 0.5, 5.5, FramingMode::fill},
                     {recording, 6, 11, FramingMode::fill}};
    return std::make_shared<const BuiltComposition>(fixtures::composeCuts(timeline));
}

// Milliseconds from `act` until the player shows a new picture.
double timeToPicture(PreviewPlayer& player, const std::function<void()>& act) {
    QEventLoop loop;
    const auto connection =
        QObject::connect(&player, &PreviewPlayer::frameChanged, &loop, [&](const QImage& frame) {
            if (!frame.isNull())
                loop.quit();
        });
    QElapsedTimer timer;
    timer.start();
    act();
    loop.exec();
    QObject::disconnect(connection);
    return double(timer.nsecsElapsed()) / 1e6;
}

double millisecondsOf(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// A rebuild comes at least the 0.2 s debounce after the edit, and a user's seeks are as far
// apart; by then the player has rendered its few frames ahead and is idle.
void settle() {
    QEventLoop loop;
    QTimer::singleShot(kSettleMs, &loop, &QEventLoop::quit);
    loop.exec();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Prints the figure; false when a time passed kWorstOverGoal times the goal.
bool printFigure(const char* name, const std::vector<double>& values, double goal) {
    const double middle = median(values);
    const double worst = *std::max_element(values.begin(), values.end());
    std::printf("%-22s median %7.1f ms  worst %7.1f ms  goal %5.0f ms  median/goal %.2f  "
                "worst/goal %.2f\n",
                name, middle, worst, goal, middle / goal, worst / goal);
    return worst <= kWorstOverGoal * goal;
}

struct SeekFigures {
    const char* name;
    QString path;
    std::vector<double> rendererSeeks{};
    std::vector<double> seeks{};
};

// One round of the renderer's seeks and of the player's on one recording. Each starts as a
// new item would: the renderer on a new decoder, the player on a new item with one seek
// untimed (so that none of the timed ones finds its picture left over from earlier work,
// and the decoder has its pictures' memory, as the first recording's has by then).
void measureSeeks(PreviewPlayer& player, SeekFigures& figures) {
    FrameRenderer renderer(*makeItem(figures.path), {}, PreviewPlayer::kRenderSize);
    renderer.render(MediaTime());
    for (double target : kSeekTargets)
        figures.rendererSeeks.push_back(
            millisecondsOf([&] { renderer.render(MediaTime::fromSeconds(target)); }));
    player.setItem(makeItem(figures.path));
    settle();
    timeToPicture(player, [&] { player.seek(kWarmUpSeek); });
    for (double target : kSeekTargets) {
        settle();
        figures.seeks.push_back(timeToPicture(player, [&] { player.seek(target); }));
    }
}

// The recordings take turns round by round, so that a change in the machine's load (it may
// be shared) falls on each of them alike; each is then held against the first.
void compareRecordings(PreviewPlayer& player, std::vector<SeekFigures> recordings) {
    for (int round = 0; round < kComparedRounds; ++round) {
        for (SeekFigures& figures : recordings)
            measureSeeks(player, figures);
    }
    const SeekFigures& standard = recordings.front();
    for (const SeekFigures& figures : recordings) {
        std::printf("\n%s:\n", figures.name);
        printFigure("renderer seek", figures.rendererSeeks, kSeekGoalMs);
        printFigure("seek -> picture", figures.seeks, kSeekGoalMs);
        if (&figures != &standard)
            std::printf("%s/standard seek -> picture %.2f, renderer seek %.2f\n", figures.name,
                        median(figures.seeks) / median(standard.seeks),
                        median(figures.rendererSeeks) / median(standard.rendererSeeks));
    }
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const bool allCores = app.arguments().contains(QStringLiteral("--all-cores"));
    if (!allCores)
        bench::pinToCores(kGoalCores);

    fixtures::FixtureFolder folder;
    QElapsedTimer making;
    making.start();
    const QString recording = makeRecording(folder);
    std::printf("recording 1080x1920 12 s written in %.1f s; %s\n", making.elapsed() / 1000.0,
                allCores ? "all cores" : "pinned to 2 cores");

    PreviewPlayer player;
    std::vector<double> firstFrames;
    for (int round = 0; round < kRounds; ++round) {
        const auto item = makeItem(recording); // a rebuild: a new composition each time
        settle();
        firstFrames.push_back(timeToPicture(player, [&] { player.setItem(item); }));
    }
    // The studio's rebuild: the new item, then back to where the user was.
    std::vector<double> rebuilds;
    for (int round = 0; round < kRounds; ++round) {
        const auto item = makeItem(recording);
        settle();
        rebuilds.push_back(timeToPicture(player, [&] {
            player.setItem(item);
            player.seek(kRebuildPosition);
        }));
    }
    std::vector<double> seeks;
    for (double target : kSeekTargets) {
        settle();
        seeks.push_back(timeToPicture(player, [&] { player.seek(target); }));
    }

    player.seek(0);
    settle();
    int shown = 0;
    QObject::connect(&player, &PreviewPlayer::frameChanged, [&] { ++shown; });
    const int droppedBefore = player.droppedFrames();
    QEventLoop loop;
    QObject::connect(&player, &PreviewPlayer::playedToEnd, &loop, &QEventLoop::quit);
    QTimer::singleShot(int(kPlaybackSeconds * 1000 + 2000), &loop, &QEventLoop::quit);
    QElapsedTimer playing;
    playing.start();
    player.play();
    loop.exec();
    const double playedSeconds = playing.elapsed() / 1000.0;
    const int dropped = player.droppedFrames() - droppedBefore;

    // The shared renderer alone, for telling the player's share from the decoding's.
    const auto item = makeItem(recording);
    std::vector<double> rendererFirst, rendererSeeks, rendererInOrder;
    for (int round = 0; round < kRounds; ++round) {
        FrameRenderer renderer(*item, {}, PreviewPlayer::kRenderSize);
        rendererFirst.push_back(millisecondsOf([&] { renderer.render(MediaTime()); }));
        for (double target : kSeekTargets)
            rendererSeeks.push_back(
                millisecondsOf([&] { renderer.render(MediaTime::fromSeconds(target)); }));
        for (int frame = 1; frame <= 30; ++frame)
            rendererInOrder.push_back(millisecondsOf(
                [&] { renderer.render(MediaTime::fromSeconds(6.6 + frame / 30.0)); }));
    }

    std::printf("\n");
    printFigure("renderer first picture", rendererFirst, kFirstFrameGoalMs);
    printFigure("renderer seek", rendererSeeks, kSeekGoalMs);
    printFigure("renderer next frame", rendererInOrder, 1000.0 / 30);
    bool noneTooSlow = printFigure("set item -> picture", firstFrames, kFirstFrameGoalMs);
    noneTooSlow = printFigure("rebuild at 5.3 s", rebuilds, kRebuildGoalMs) && noneTooSlow;
    noneTooSlow = printFigure("seek -> picture", seeks, kSeekGoalMs) && noneTooSlow;
    std::printf("%-22s %s\n", "player worst/goal",
                noneTooSlow ? "none over 1.50" : "some over 1.50");
    std::printf("%-22s %d dropped, %d shown in %.2f s of playback (goal: none dropped)\n",
                "playback", dropped, shown, playedSeconds);

    // The same seeks on the footage as HEVC, standard range and HLG, against the first
    // recording measured the same way: see compareRecordings.
    const QString hevc = makeHEVC(folder, recording, false);
    const QString hlg = makeHEVC(folder, recording, true);
    if (hevc.isEmpty() || hlg.isEmpty()) {
        std::printf("the ffmpeg tool could not make the HEVC recordings\n");
        return 1;
    }
    compareRecordings(player, {{"standard", recording}, {"hevc", hevc}, {"hlg", hlg}});
    return 0;
}
