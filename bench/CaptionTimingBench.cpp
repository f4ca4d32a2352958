// How near their sentences captions start when the transcription model gives only text and
// the times come from the pauses in the sound. Two talks of twelve sentences, spoken by
// espeak-ng over generated backgrounds: steady ones, ones that start late or grow louder
// halfway, and a speaker who pauses only briefly. Each recording goes the studio's way (its
// sound extracted, split at its pauses, each stretch uploaded to a fake gpt-transcribe that
// answers with the phrases the upload holds) and the captions laid on the timeline are
// compared with the sentences' true starts. Prints, per case, the mean and worst start error,
// the uploads against the sentences, and the sentences left without a caption of their own.
// Goals: mean under 0.3 s and worst under 0.6 s in every case, worst under 0.1 s where the
// pauses are long and the background steady; no more uploads than sentences plus a few.
#include "media/support/BackgroundSound.h"
#include "studio/support/SpokenCaptions.h"
#include "studio/support/SpokenSentences.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

using namespace tavrin;
using fixtures::BackgroundSound;
using testing::BackgroundLevel;

namespace {

// Pauses of the usual length between the sentences, varied as a speaker varies them.
const QList<double> kUsualPauses{0.6, 0.8, 1.1, 0.7, 0.9, 1.2, 0.8, 1.0, 0.7, 0.9, 1.1, 0.8};
const QList<double> kBriefPauses(12, 0.15);
constexpr double kTail = 0.8;

using Background = std::function<void(testing::SpokenRecording&)>;

struct Case {
    const char* name;
    QList<double> pauses;
    Background background;
};

// A background that fills the whole recording, `below` dB under the voice.
Background steady(BackgroundSound kind, double below) {
    return [=](testing::SpokenRecording& recording) {
        testing::addBackground(recording, kind, below);
    };
}

// A background (babble when none is named) at the levels given, their moments counted from
// the middle of the recording when `fromHalfway`, else from its start.
Background changing(std::optional<BackgroundSound> kind, QList<BackgroundLevel> levels,
                    bool fromHalfway) {
    return [=](testing::SpokenRecording& recording) {
        const std::size_t count = recording.samples.size();
        const std::vector<double> sound =
            kind ? fixtures::backgroundSound(*kind, count, recording.sampleRate, 1)
                 : testing::babble(count);
        QList<BackgroundLevel> placed = levels;
        for (BackgroundLevel& level : placed)
            level.from += fromHalfway ? recording.duration() / 2 : 0;
        testing::addBackground(recording, sound, placed);
    };
}

QList<Case> cases() {
    const std::nullopt_t babble = std::nullopt;
    return {
        {"quiet pauses", kUsualPauses, {}},
        {"two-tone bed 15 dB under", kUsualPauses, steady(BackgroundSound::twoToneBed, 15)},
        {"pink noise 15 dB under", kUsualPauses, steady(BackgroundSound::pinkNoise, 15)},
        {"mains hum 15 dB under", kUsualPauses, steady(BackgroundSound::mainsHum, 15)},
        {"plucked tune 15 dB under", kUsualPauses, steady(BackgroundSound::plucked, 15)},
        {"babble 20 dB under", kUsualPauses, changing(babble, {{0, 20}}, false)},
        {"babble 15 dB under", kUsualPauses, changing(babble, {{0, 15}}, false)},
        {"traffic from halfway, 15 dB under", kUsualPauses,
         changing(BackgroundSound::pinkNoise, {{0, 15}}, true)},
        {"traffic 40, from halfway 15 dB under", kUsualPauses,
         changing(BackgroundSound::pinkNoise, {{-100, 40}, {0, 15}}, true)},
        {"music fading in over 3 s to 15 dB under", kUsualPauses,
         changing(BackgroundSound::plucked, {{-100, 40}, {-1.5, 15, 3}}, true)},
        {"two-tone bed 30, from halfway 15 dB under", kUsualPauses,
         changing(BackgroundSound::twoToneBed, {{-100, 30}, {0, 15}}, true)},
        {"room filling: babble 35, then 15 dB under", kUsualPauses,
         changing(babble, {{-100, 35}, {0, 15}}, true)},
        {"babble 15 dB under from 0.5 s", kUsualPauses, changing(babble, {{0.5, 15}}, false)},
        {"babble 15 dB under from 5 s", kUsualPauses, changing(babble, {{5, 15}}, false)},
        {"pauses of 150 ms", kBriefPauses, {}},
        {"pauses of 250 ms", QList<double>(12, 0.25), {}},
        {"pauses of 150 ms, pink noise 20 dB under", kBriefPauses,
         steady(BackgroundSound::pinkNoise, 20)},
        {"pauses of 150 ms, babble 20 dB under", kBriefPauses, changing(babble, {{0, 20}}, false)},
    };
}

// Another creator, another product, with as many sentences.
QStringList serumTalk() {
    return {
        QStringLiteral("Okay, so this is the serum everyone keeps asking about."),
        QStringLiteral("I have been using it for about three weeks now."),
        QStringLiteral("My skin feels softer, and the redness is mostly gone."),
        QStringLiteral("You only need two drops."),
        QStringLiteral("It smells a little like green tea."),
        QStringLiteral("The bottle is 30 millilitres, which lasts about two months."),
        QStringLiteral("I put it on at night, after washing my face."),
        QStringLiteral("No sticky feeling at all."),
        QStringLiteral("Right now it is on sale for 599 pesos."),
        QStringLiteral("That is almost half off."),
        QStringLiteral("Check the orange basket below to get yours."),
        QStringLiteral("Thanks for watching, bye!"),
    };
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    const QString workspace = folder.filePath(QStringLiteral("workspace"));
    const QString scratch = folder.filePath(QStringLiteral("scratch"));
    QDir().mkpath(workspace);
    int number = 0;
    for (const auto& [talk, sentences] :
         {std::pair{"blender", testing::productTalk()}, std::pair{"serum", serumTalk()}}) {
        std::printf("\n%s talk\n%-44s %8s %8s %8s %10s %12s\n", talk, "case", "mean s", "worst s",
                    "uploads", "sentences", "uncaptioned");
        for (const Case& c : cases()) {
            testing::SpokenRecording recording =
                testing::speakSentences(sentences, c.pauses, kTail);
            if (c.background)
                c.background(recording);
            const testing::SpokenCaptions captions = testing::captionSpokenRecording(
                recording, folder.filePath(QStringLiteral("case-%1.wav").arg(++number)),
                ProjectStore(workspace), scratch);
            const testing::StartErrors errors =
                testing::startErrors(recording.sentences, captions.captions);
            std::printf("%-44s %8.3f %8.3f %8d %10lld %12lld\n", c.name, errors.mean, errors.worst,
                        captions.uploads, static_cast<long long>(recording.sentences.size()),
                        static_cast<long long>(errors.uncaptioned));
            std::fflush(stdout);
        }
    }
    return 0;
}
