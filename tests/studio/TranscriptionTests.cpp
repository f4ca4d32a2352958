/*
 * Checks the road from recorded speech to timed captions at two levels. The lower tests hand clips
 * and a scripted service to transcribeClips, then compare what the service received, what came
 * back and what stayed in the scratch folder; some of them use spoken recordings to measure how
 * close captions start to their sentences. The upper tests drive StudioViewModel through asking,
 * confirming and waiting for the job, with HTTP replies set before the confirmation. Project
 * contents are set before the view model is opened, while keys and preferences may change
 * afterwards to show when they are read.
 */
#include "ai/AIProviderManager.h"
#include "ai/speech/TranscriptionError.h"
#include "ai/speech/TranscriptionProvider.h"
#include "ai/support/ClipFixtures.h"
#include "media/playback/PreviewPlayer.h"
#include "media/support/FixtureFolder.h"
#include "model/Cancellation.h"
#include "model/PreferenceKey.h"
#include "model/UuidText.h"
#include "model/support/DocumentPrinters.h"
#include "storage/AssetLocatorError.h"
#include "storage/FileBookmark.h"
#include "storage/LockedWorkFolder.h"
#include "storage/ScratchFolder.h"
#include "studio/ClipTranscription.h"
#include "studio/StudioViewModel.h"
#include "studio/support/GeneratedClips.h"
#include "studio/support/SpokenCaptions.h"
#include "studio/support/SpokenSentences.h"
#include "studio/support/StudioTestEnvironment.h"
#include "studio/support/TimelineFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <mutex>
#include <string>
#include <variant>

namespace tavrin {
namespace {

using testing::addGeneratedClip;
using testing::captionOf;
using testing::clipAsset;
using testing::cutOf;
using testing::StudioTestEnvironment;

// Allowed difference for caption times in seconds, so one millisecond.
constexpr double kTolerance = 1e-3;

// The language is left unset, and approximate marks times that were estimated rather than reported
// by the service.
Transcript transcriptOf(QList<TranscriptSegment> segments, bool approximate = false) {
    return Transcript{std::nullopt, std::move(segments), QStringLiteral("openai"),
                      QStringLiteral("whisper-1"), approximate};
}

// A transcription service that answers each call in turn from a script, and notes what it
// was given.
class ScriptedTranscriber final : public TranscriptionProvider {
public:
    using Answer = std::variant<Transcript, TranscriptionError>;
    // What one piece of audio looked like while the service held it. The existence check has to be
    // stored during the call, since the run clears its work files before a test can look.
    struct Call {
        QString audioName;
        bool audioExisted = false;
        std::optional<QString> languageCode;
    };

    // timed: whether it times what it hears (else it is sent excerpts of speech).
    explicit ScriptedTranscriber(QList<Answer> answers, bool timed = true)
        : answers_(std::move(answers)), timed_(timed) {}

    QString providerID() const override { return QStringLiteral("openai"); }
    Transcript transcribe(const QString& audioPath, const std::optional<QString>& languageCode,
                          double, std::stop_token) const override {
        // The lock is held while beforeHearing runs, so that callback must not call calls() or
        // excerpts(): std::mutex is not recursive and the worker would block on itself. The file
        // is checked after the callback, so the note shows what the callback left in place.
        std::lock_guard lock(mutex_);
        if (beforeHearing)
            beforeHearing();
        const QFileInfo audio(audioPath);
        calls_.append({audio.fileName(), audio.isFile() && audio.size() > 0, languageCode});
        return nextAnswer();
    }

    bool reportsTiming() const override { return timed_; }
    // Notes one call per excerpt but takes a single answer for the whole list. Three excerpts
    // would add three entries to calls() and move the script on by one, so the size of calls()
    // counts uploads here, not invocations.
    Transcript transcribeExcerpts(const QList<SpeechExcerpt>& excerpts,
                                  const std::optional<QString>& languageCode,
                                  std::stop_token) const override {
        std::lock_guard lock(mutex_);
        for (const SpeechExcerpt& excerpt : excerpts) {
            const QFileInfo audio(excerpt.audioPath);
            calls_.append({audio.fileName(), audio.isFile() && audio.size() > 0, languageCode});
        }
        excerpts_.append(excerpts);
        return nextAnswer();
    }

    QList<Call> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }

    // Called on the worker before each clip's sound is looked at.
    std::function<void()> beforeHearing;
    QList<SpeechExcerpt> excerpts() const {
        std::lock_guard lock(mutex_);
        return excerpts_;
    }

private:
    // Gives the next entry of the script, throwing it if it is an error. The caller must hold
    // mutex_, because the position moves on with each use. The script needs at least as many
    // answers as there are calls, as at() requires an index within the list; an empty script
    // therefore suits tests in which the service must not be reached.
    Transcript nextAnswer() const {
        const Answer& answer = answers_.at(answered_++);
        if (const auto* error = std::get_if<TranscriptionError>(&answer))
            throw *error;
        return std::get<Transcript>(answer);
    }

    QList<Answer> answers_;
    bool timed_;
    // Mutable, like the notes below, because the provider's methods are const. It guards them
    // between the worker that transcribes and the test that reads.
    mutable std::mutex mutex_;
    mutable QList<Call> calls_;
    mutable QList<SpeechExcerpt> excerpts_;
    mutable qsizetype answered_ = 0;
};

// How a run ended: with done set, either result or error is filled. With done still false the wait
// ran out and neither can be relied on.
struct RunOutcome {
    bool done = false;
    std::optional<ClipTranscripts> result;
    std::exception_ptr error;
};

// Turns the awaited work into plain data that a test can inspect after the event loop has run. An
// exception is stored instead of leaving the coroutine, and done is set last on both paths, so
// whoever sees it can read the result or the error.
MainTask collect(Async<ClipTranscripts> work, RunOutcome* outcome) {
    try {
        outcome->result = co_await std::move(work);
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
}

// Rethrows the stored exception to find out its type. Both a run without an error and a run that
// failed with another type give nullopt, so an empty answer does not prove success.
template <typename Error> std::optional<Error> errorOf(const RunOutcome& outcome) {
    try {
        if (outcome.error)
            std::rethrow_exception(outcome.error);
    } catch (const Error& error) {
        return error;
    } catch (...) {
    }
    return std::nullopt;
}

// Gives nullopt for any failure that is not a TranscriptionError, so comparing it with a kind also
// checks the exception's type.
std::optional<TranscriptionError::Kind> transcriptionErrorKind(const RunOutcome& outcome) {
    const std::optional<TranscriptionError> error = errorOf<TranscriptionError>(outcome);
    return error ? std::optional(error->kind()) : std::nullopt;
}

// Runs transcribeClips on real movie files with a scripted service, and keeps the progress numbers
// and the scratch folder at hand for the checks.
class ClipTranscriptionTest : public ::testing::Test {
protected:
    // A clip whose recording has a tone on its sound track, referenced where it lies.
    VideoAsset spokenClip(const QString& name) {
        fixtures::MovieFixtureOptions options;
        options.audio = true;
        const QString path = files.movie(name, options);
        // Half a second long, which is also where the excerpt test expects the tone's stretch to
        // end.
        VideoAsset clip = clipAsset(0.5);
        clip.storage = AssetStorage::reference(*FileBookmark::make(path), path);
        return clip;
    }

    // Starts the run and spins the event loop until it ends. The language hint is fixed to "tl",
    // which the tests look for in the recorded calls. The default token has no stop source, so
    // such a run cannot be cancelled. A wait that runs out is reported as a failure, yet the
    // outcome is still returned.
    RunOutcome run(QList<VideoAsset> clips, std::shared_ptr<const TranscriptionProvider> service,
                   std::stop_token token = {}) {
        RunOutcome outcome;
        const ClipTranscriptionRequest request{
            std::move(clips),   QUuid::createUuid(),  ProjectStore(env.workspace),
            std::move(service), QStringLiteral("tl"), scratchParent};
        collect(transcribeClips(
                    request,
                    [&](int number, int count) {
                        numbers.append({number, count});
                    },
                    token),
                &outcome);
        EXPECT_TRUE(StudioTestEnvironment::waitUntil([&] { return outcome.done; }));
        return outcome;
    }

    // The work files left in the scratch folder.
    QStringList scratchLeftovers() const {
        // A folder that does not exist also lists as empty, so a run that stopped before making
        // any work files passes the same check as one that cleaned up.
        return QDir(QDir(scratchParent).filePath(QStringLiteral("Tavrin")))
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }

    // Declared before scratchParent, whose initializer reads env.home; members are initialized in
    // the order of their declaration.
    StudioTestEnvironment env;
    fixtures::FixtureFolder files;
    QString scratchParent = env.home.filePath(QStringLiteral("scratch"));
    // Progress reports as (clip number, clip count). run() does not clear them, so a test that
    // runs several times finds the reports of its runs one after another.
    QList<std::pair<int, int>> numbers;
};

TEST_F(ClipTranscriptionTest, AClipWithoutSpeechIsSkippedAndTheOthersAreKept) {
    const QList<VideoAsset> clips{spokenClip(QStringLiteral("a.mp4")),
                                  spokenClip(QStringLiteral("b.mp4")),
                                  spokenClip(QStringLiteral("c.mp4"))};
    const Transcript first = transcriptOf({{0, 0.4, QStringLiteral("One")}});
    const Transcript third = transcriptOf({{0, 0.4, QStringLiteral("Three")}});
    // The answers are used in clip order, so the error falls on the second clip.
    auto service = std::make_shared<ScriptedTranscriber>(QList<ScriptedTranscriber::Answer>{
        first, TranscriptionError(TranscriptionError::Kind::noSpeech), third});

    const RunOutcome outcome = run(clips, service);

    ASSERT_TRUE(outcome.result.has_value());
    // Transcripts are keyed by clip id and stay in clip order, with no entry for the clip that had
    // no speech.
    EXPECT_EQ(outcome.result->transcripts,
              (QList<std::pair<QString, Transcript>>{{uuidText(clips.at(0).id), first},
                                                     {uuidText(clips.at(2).id), third}}));
    EXPECT_FALSE(outcome.result->timingIsApproximate);
    // The skipped clip still counts as a step: progress goes 1, 2, 3 of 3 although two transcripts
    // come back.
    EXPECT_EQ(numbers, (QList<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    const QList<ScriptedTranscriber::Call> calls = service->calls();
    ASSERT_EQ(calls.size(), 3);
    for (qsizetype i = 0; i < calls.size(); ++i) {
        // The extracted sound is named after the clip's id and not after its movie, so two
        // recordings with the same file name would not collide in the work folder.
        EXPECT_EQ(calls.at(i).audioName, uuidText(clips.at(i).id) + QStringLiteral(".m4a"));
        EXPECT_TRUE(calls.at(i).audioExisted) << "the sound was extracted before the upload";
        EXPECT_EQ(calls.at(i).languageCode, QStringLiteral("tl"));
    }
    EXPECT_TRUE(scratchLeftovers().isEmpty());
}

TEST_F(ClipTranscriptionTest, EstimatedTimingOfAnyClipIsReported) {
    // The first transcript has exact times and the second estimated ones; one estimated clip is
    // enough to mark the whole result.
    auto service = std::make_shared<ScriptedTranscriber>(
        QList<ScriptedTranscriber::Answer>{transcriptOf({{0, 0.4, QStringLiteral("One")}}),
                                           transcriptOf({{0, 0.4, QStringLiteral("Two")}}, true)});
    const RunOutcome outcome =
        run({spokenClip(QStringLiteral("a.mp4")), spokenClip(QStringLiteral("b.mp4"))}, service);
    ASSERT_TRUE(outcome.result.has_value());
    EXPECT_TRUE(outcome.result->timingIsApproximate);
}

TEST_F(ClipTranscriptionTest, AServiceThatDoesNotTimeSpeechIsSentItsStretches) {
    const VideoAsset clip = spokenClip(QStringLiteral("a.mp4"));
    // Passing false makes reportsTiming() answer false, which sends the run down the excerpt path
    // instead of uploading the whole sound track.
    auto service = std::make_shared<ScriptedTranscriber>(
        QList<ScriptedTranscriber::Answer>{transcriptOf({{0, 0.4, QStringLiteral("One")}}, true)},
        false);

    const RunOutcome outcome = run({clip}, service);

    ASSERT_TRUE(outcome.result.has_value());
    EXPECT_TRUE(outcome.result->timingIsApproximate);
    const QList<ScriptedTranscriber::Call> calls = service->calls();
    ASSERT_EQ(calls.size(), 1) << "the tone sounds throughout: one stretch";
    // Stretches are numbered from 1 after the clip's id, so the single stretch of this clip ends
    // in -1.wav.
    EXPECT_EQ(calls.first().audioName, uuidText(clip.id) + QStringLiteral("-1.wav"));
    EXPECT_TRUE(calls.first().audioExisted);
    EXPECT_EQ(calls.first().languageCode, QStringLiteral("tl"));
    const SpeechExcerpt excerpt = service->excerpts().first();
    // The stretch is found by listening to the sound, so its edges are compared with a margin of
    // 50 ms and not exactly.
    EXPECT_NEAR(excerpt.start, 0, 0.05);
    EXPECT_NEAR(excerpt.end, 0.5, 0.05);
    EXPECT_TRUE(scratchLeftovers().isEmpty());
}

TEST_F(ClipTranscriptionTest, ARunsWorkFolderOutlivesASweepWhileTheRunLives) {
    auto service = std::make_shared<ScriptedTranscriber>(
        QList<ScriptedTranscriber::Answer>{transcriptOf({{0, 0.4, QStringLiteral("One")}})});
    // Another copy of the application starting meanwhile.
    service->beforeHearing = [this] { removeAbandonedTranscriptionWork(scratchParent); };

    const RunOutcome outcome = run({spokenClip(QStringLiteral("a.mp4"))}, service);

    ASSERT_TRUE(outcome.result.has_value());
    ASSERT_EQ(service->calls().size(), 1);
    // Fails if the sweep took the folder of the run in progress, since the file is looked at after
    // the sweep.
    EXPECT_TRUE(service->calls().first().audioExisted);
    EXPECT_TRUE(scratchLeftovers().isEmpty());
}

TEST_F(ClipTranscriptionTest, StartingRemovesTheWorkFoldersOfKilledRunsAndNothingElse) {
    // Makes the folder that holds the work folders of separate runs, so the files below lie where
    // the application will look for them when it starts.
    const QDir scratch(ScratchFolder(scratchParent).prepare());
    // The assertion inside leaves this lambda and not the test, so a file that could not be
    // written shows up as its own failure before the checks further down.
    const auto makeFile = [](const QString& path) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write("sound");
    };
    // A folder named by a UUID with nothing but files in it and no lock held: what a killed run
    // leaves behind. The empty folder below stands for a run killed before it wrote any sound.
    const QString killed = uuidText(QUuid::createUuid());
    makeFile(scratch.filePath(killed + "/clip.m4a"));
    makeFile(scratch.filePath(killed + "/clip-1.wav"));
    const QString empty = uuidText(QUuid::createUuid());
    ASSERT_TRUE(scratch.mkdir(empty));
    // Near misses that the sweep must leave alone: a folder with an ordinary name, a UUID in lower
    // case, a UUID folder with a folder inside it, and a plain file whose name starts with a UUID.
    // Each differs from a killed run's folder in one respect.
    const QStringList kept{"notes/clip.m4a", uuidText(QUuid::createUuid()).toLower() + "/a.m4a",
                           uuidText(QUuid::createUuid()) + "/nested/a.wav",
                           uuidText(QUuid::createUuid()) + ".m4a"};
    for (const QString& name : kept)
        makeFile(scratch.filePath(name));
    // Holds its lock until the end of the test, so this folder looks like that of a run still in
    // progress. It has to be alive while the application state is made.
    const LockedWorkFolder running(scratch.path(), QByteArray());
    ASSERT_TRUE(running.made());
    makeFile(running.filePath(QStringLiteral("clip.m4a")));

    // Making the application state is what triggers the sweep. The checks follow without waiting,
    // so the sweep must be finished when this returns.
    const std::unique_ptr<AppState> app = env.makeAppState();

    EXPECT_FALSE(QFileInfo::exists(scratch.filePath(killed)));
    EXPECT_FALSE(QFileInfo::exists(scratch.filePath(empty)));
    for (const QString& name : kept)
        EXPECT_TRUE(QFileInfo::exists(scratch.filePath(name))) << name.toStdString();
    EXPECT_TRUE(QFileInfo::exists(running.filePath(QStringLiteral("clip.m4a"))));
}

// Prints a case's caption start errors beside those of the text spread evenly over the clip,
// and records them in the test report.
void reportStarts(const std::string& name, const testing::SpokenRecording& recording,
                  const testing::SpokenCaptions& spoken) {
    // Measures and reports without asserting anything. The case's name starts each property key,
    // because a test that records the same key twice keeps just the last value and the cases share
    // one test.
    const testing::StartErrors followed =
        testing::startErrors(recording.sentences, spoken.captions);
    // The baseline: captions placed without listening to the pauses. It goes through the same
    // startErrors as the real captions, so the two sets of numbers can be compared directly.
    const testing::CaptionStarts spread =
        testing::evenlySpread(recording.sentences, recording.duration());
    const testing::StartErrors even = testing::startErrors(recording.sentences, spread);
    const qsizetype inPauses = testing::startsInPauses(recording.sentences, spoken.captions);
    std::cout << name << ": caption starts from the pauses: mean error " << followed.mean
              << " s, worst " << followed.worst << " s, " << inPauses << " of "
              << spoken.captions.size() << " captions start in a pause; spread evenly: mean error "
              << even.mean << " s, worst " << even.worst << " s, "
              << testing::startsInPauses(recording.sentences, spread) << " of " << spread.size()
              << " in a pause (" << spoken.uploads << " uploads for " << recording.sentences.size()
              << " sentences)\n";
    ::testing::Test::RecordProperty(name + "_mean_error_s", std::to_string(followed.mean));
    ::testing::Test::RecordProperty(name + "_worst_error_s", std::to_string(followed.worst));
    ::testing::Test::RecordProperty(name + "_starts_in_pauses", std::to_string(inPauses));
    ::testing::Test::RecordProperty(name + "_uploads", std::to_string(spoken.uploads));
    ::testing::Test::RecordProperty(name + "_even_spread_mean_error_s", std::to_string(even.mean));
    ::testing::Test::RecordProperty(name + "_even_spread_worst_error_s",
                                    std::to_string(even.worst));
}

TEST_F(ClipTranscriptionTest, CaptionsFollowTheSpeechWhenTheServiceGivesOnlyText) {
    using fixtures::BackgroundSound;
    // Spoken once and copied for each case, so the cases differ in their background and not in the
    // voice.
    const testing::SpokenRecording spoken =
        testing::speakSentences(testing::productTalk().first(5), {0.7, 0.8, 1.3, 0.9, 1.6}, 0.8);
    // A steady background fills the pauses; the voice stays 15 to 20 dB above it.
    const struct {
        const char* name;
        std::optional<BackgroundSound> background;
        double decibelsBelowVoice;
    } cases[] = {
        {"quiet_pauses", std::nullopt, 0},
        {"two_tone_bed_15dB", BackgroundSound::twoToneBed, 15},
        {"two_tone_bed_20dB", BackgroundSound::twoToneBed, 20},
        {"pink_noise_15dB", BackgroundSound::pinkNoise, 15},
        {"mains_hum_15dB", BackgroundSound::mainsHum, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy, since addBackground changes the recording in place and the backgrounds
        // would otherwise pile up from case to case.
        testing::SpokenRecording recording = spoken;
        if (c.background)
            testing::addBackground(recording, *c.background, c.decibelsBelowVoice);

        // The sound file takes the case's name because the cases share one fixture folder.
        const testing::SpokenCaptions captions = testing::captionSpokenRecording(
            recording, files.path(QStringLiteral("%1.wav").arg(QLatin1String(c.name))),
            ProjectStore(env.workspace), scratchParent);

        ASSERT_TRUE(captions.transcribed);
        reportStarts(c.name, recording, captions);
        const testing::StartErrors errors =
            testing::startErrors(recording.sentences, captions.captions);
        EXPECT_EQ(errors.uncaptioned, 0);
        EXPECT_LE(errors.mean, 0.3);
        EXPECT_LE(errors.worst, 0.1);
        // Measured against the sentences themselves: a caption that starts while nobody speaks
        // counts as a failure, however short the pause.
        EXPECT_EQ(testing::startsInPauses(recording.sentences, captions.captions), 0);
        EXPECT_EQ(captions.uploads, recording.sentences.size()) << "one upload per sentence";
        // Uploads may overlap, but no more than three at a time.
        EXPECT_LE(captions.mostInFlight, 3);
        EXPECT_TRUE(captions.timingIsApproximate);
        EXPECT_TRUE(scratchLeftovers().isEmpty());
    }
}

// Captions timed from the pauses: near their sentences, each sentence with a caption of its
// own, and uploads short, not many more than the sentences.
void expectCaptionsFollowSentences(const testing::SpokenRecording& recording,
                                   const testing::SpokenCaptions& captions) {
    // A failed assertion returns from this helper alone, so the calling loop still checks the
    // scratch folder and goes on to its next case.
    ASSERT_TRUE(captions.transcribed);
    const testing::StartErrors errors =
        testing::startErrors(recording.sentences, captions.captions);
    EXPECT_EQ(errors.uncaptioned, 0);
    EXPECT_LE(errors.mean, 0.3);
    // A single caption may be off by twice the allowed average, which leaves room for one sentence
    // whose start is masked by the background.
    EXPECT_LE(errors.worst, 0.6);
    EXPECT_LE(captions.longestUpload, 6.5);
    // Two spare uploads are allowed for sentences cut in two: ten sentences may take up to twelve.
    // The limit on the longest upload guards the other side, where several sentences run together
    // into one stretch.
    EXPECT_LE(captions.uploads, recording.sentences.size() + 2);
    EXPECT_LE(captions.mostInFlight, 3);
}

TEST_F(ClipTranscriptionTest, CaptionsFollowTheSpeechWhenTheBackgroundChanges) {
    using fixtures::BackgroundSound;
    const testing::SpokenRecording spoken = testing::speakSentences(
        testing::productTalk().first(10), {0.6, 0.8, 1.1, 0.7, 0.9, 1.2, 0.8, 1.0, 0.7, 0.9}, 0.8);
    // The middle of the pause between the fifth and the sixth of the ten sentences, so the
    // background changes while nobody speaks and five sentences lie on either side.
    const double halfway = (spoken.sentences.at(4).end + spoken.sentences.at(5).start) / 2;
    const std::size_t count = spoken.samples.size();
    const int rate = spoken.sampleRate;
    // Made once for the last two cases, at the full length of the recording. Those cases differ in
    // when the sound becomes loud, not in the sound itself.
    const std::vector<double> room = testing::babble(count);
    // Quiet in the first half, 15 dB under the voice in the second (or from the start).
    const struct {
        const char* name;
        std::vector<double> background;
        QList<testing::BackgroundLevel> levels;
    } cases[] = {
        {"traffic_starts_halfway",
         fixtures::backgroundSound(BackgroundSound::pinkNoise, count, rate, 1),
         {{halfway, 15}}},
        {"music_fades_in_halfway",
         fixtures::backgroundSound(BackgroundSound::plucked, count, rate, 1),
         {{0, 40}, {halfway - 1, 15, 2}}},
        {"room_fills_halfway", room, {{0, 35}, {halfway, 15}}},
        {"babble_from_half_a_second", room, {{0.5, 15}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Copied for the same reason as in the steady cases: the background is mixed into the
        // samples.
        testing::SpokenRecording recording = spoken;
        testing::addBackground(recording, c.background, c.levels);

        const testing::SpokenCaptions captions = testing::captionSpokenRecording(
            recording, files.path(QStringLiteral("%1.wav").arg(QLatin1String(c.name))),
            ProjectStore(env.workspace), scratchParent);

        reportStarts(c.name, recording, captions);
        expectCaptionsFollowSentences(recording, captions);
        EXPECT_TRUE(scratchLeftovers().isEmpty());
    }
}

TEST_F(ClipTranscriptionTest, CaptionsFollowASpeakerWhoPausesBriefly) {
    const QStringList sentences = testing::productTalk().first(10);
    for (const double pause : {0.15, 0.25}) {
        // Gives pauses_of_150ms and pauses_of_250ms. The name serves as trace, sound file and
        // prefix of the report's properties, so it has to differ between the two rounds.
        const std::string name = "pauses_of_" + std::to_string(int(pause * 1000)) + "ms";
        SCOPED_TRACE(name);
        // The same short pause is used between all ten sentences, which leaves little silence from
        // which to tell one sentence from the next.
        const testing::SpokenRecording recording =
            testing::speakSentences(sentences, QList<double>(sentences.size(), pause), 0.5);

        const testing::SpokenCaptions captions = testing::captionSpokenRecording(
            recording, files.path(QString::fromStdString(name + ".wav")),
            ProjectStore(env.workspace), scratchParent);

        reportStarts(name, recording, captions);
        expectCaptionsFollowSentences(recording, captions);
    }
}

TEST_F(ClipTranscriptionTest, ARunThatEndsEarlyLeavesNoWorkFiles) {
    const TranscriptionError noSpeech(TranscriptionError::Kind::noSpeech);
    {
        SCOPED_TRACE("no clip had speech");
        // One silent clip is skipped when others have speech, but when no clip yields any text the
        // run fails with noSpeech instead of returning an empty result.
        auto service = std::make_shared<ScriptedTranscriber>(
            QList<ScriptedTranscriber::Answer>{noSpeech, noSpeech});
        const RunOutcome outcome = run(
            {spokenClip(QStringLiteral("a.mp4")), spokenClip(QStringLiteral("b.mp4"))}, service);
        EXPECT_EQ(transcriptionErrorKind(outcome), TranscriptionError::Kind::noSpeech);
        EXPECT_TRUE(scratchLeftovers().isEmpty());
    }
    {
        SCOPED_TRACE("a recording is missing");
        VideoAsset missing = clipAsset(1);
        missing.originalFilename = QStringLiteral("gone.mov");
        // Points into the project's own folder, where no such file was written. The failure names
        // the original file, which is the name a user would recognize.
        missing.storage = AssetStorage::managed(QStringLiteral("source/gone.mov"));
        auto service = std::make_shared<ScriptedTranscriber>(
            QList<ScriptedTranscriber::Answer>{transcriptOf({{0, 0.4, QStringLiteral("One")}})});
        // The good clip comes first, so the run has already transcribed something when it meets
        // the missing one. That shows the work files are removed after a partly finished run too.
        const RunOutcome outcome = run({spokenClip(QStringLiteral("c.mp4")), missing}, service);
        const std::optional<AssetLocatorError> error = errorOf<AssetLocatorError>(outcome);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->filename(), QStringLiteral("gone.mov"));
        EXPECT_EQ(service->calls().size(), 1);
        EXPECT_TRUE(scratchLeftovers().isEmpty());
    }
    {
        SCOPED_TRACE("a clip without sound");
        VideoAsset silent = clipAsset(0.5);
        // Made without the audio option, so the movie has no sound track. The run must stop at the
        // extraction, and the service gets an empty script because it should not be asked.
        const QString path = files.movie(QStringLiteral("silent.mp4"));
        silent.storage = AssetStorage::reference(*FileBookmark::make(path), path);
        auto service = std::make_shared<ScriptedTranscriber>(QList<ScriptedTranscriber::Answer>{});
        const RunOutcome outcome = run({silent}, service);
        EXPECT_EQ(transcriptionErrorKind(outcome), TranscriptionError::Kind::noAudio);
        EXPECT_TRUE(scratchLeftovers().isEmpty());
    }
    {
        SCOPED_TRACE("cancelled");
        std::stop_source stopped;
        // Stopped before the run starts, so the run has to notice the token before its first
        // upload; the check that the service saw no call depends on it.
        stopped.request_stop();
        auto service = std::make_shared<ScriptedTranscriber>(QList<ScriptedTranscriber::Answer>{});
        const RunOutcome outcome =
            run({spokenClip(QStringLiteral("d.mp4"))}, service, stopped.get_token());
        EXPECT_TRUE(errorOf<Cancelled>(outcome).has_value());
        EXPECT_TRUE(service->calls().isEmpty());
        EXPECT_TRUE(scratchLeftovers().isEmpty());
    }
}

TEST(TranscriptionLanguageHintTest, FilipinoIsSentAsTagalogAndOnlyEnglishBesides) {
    EXPECT_EQ(transcriptionLanguageHint(QStringLiteral("fil")), QStringLiteral("tl"));
    EXPECT_EQ(transcriptionLanguageHint(QStringLiteral("en")), QStringLiteral("en"));
    // A mix of languages and an unset language both give no hint at all, rather than falling back
    // to one of the two known codes.
    EXPECT_EQ(transcriptionLanguageHint(QStringLiteral("taglish")), std::nullopt);
    EXPECT_EQ(transcriptionLanguageHint(QString()), std::nullopt);
}

// Shared ground for the tests that go through the view model: a project to fill in, the
// environment's services and a stored key on request.
class TranscriptionTest : public ::testing::Test {
protected:
    // A test fills in project before calling this and afterwards reads the outcome through
    // vm->project().
    std::unique_ptr<StudioViewModel> open() {
        return std::make_unique<StudioViewModel>(project, env.studioServices(),
                                                 env.services().makePlayer());
    }

    // Stored under the account name that AIProviderManager gives, which the tests also use to take
    // the key away again.
    void storeOpenAIKey() {
        env.secrets->write(QStringLiteral("sk-test"),
                           AIProviderManager::apiKeyAccount(QStringLiteral("openai")));
    }

    StudioTestEnvironment env;
    StudioProject project{QStringLiteral("Speech"), ProductDetails{}};
};

TEST_F(TranscriptionTest, AskingWithoutSoundOnTheTimelineOrWithoutAKeyShowsWhy) {
    storeOpenAIKey();
    const VideoAsset silent = clipAsset(5, 1080, 1920, false);
    // Has sound but lies on no cut. The first question must still be refused, since the clips on
    // the timeline count and not those merely in the project.
    const VideoAsset spokenButUnused = clipAsset(5);
    project.assets = {silent, spokenButUnused};
    project.timeline.segments = {cutOf(silent, 0, 5)};
    auto vm = open();
    vm->requestTranscription();
    EXPECT_EQ(vm->errorMessage(),
              QStringLiteral("This clip has no audio to transcribe. You can still add text "
                             "overlays or generate a voiceover."));
    EXPECT_FALSE(vm->confirmation().has_value());

    // The key goes first and then a clip with sound joins the timeline. Now the lack of a key is
    // the one remaining reason, so the second message cannot be confused with the first.
    env.secrets->remove(AIProviderManager::apiKeyAccount(QStringLiteral("openai")));
    vm->addClipToTimeline(spokenButUnused);
    vm->requestTranscription();
    EXPECT_EQ(vm->errorMessage(),
              QStringLiteral("Speech transcription needs an OpenAI API key. Add one in Settings "
                             "\u203A AI Providers. You can still type captions by hand."));
    EXPECT_FALSE(vm->confirmation().has_value());
}

TEST_F(TranscriptionTest, TheQuestionNamesTheClipsMinutesProviderAndModel) {
    storeOpenAIKey();
    const VideoAsset longClip = clipAsset(90);
    const VideoAsset other = clipAsset(30);
    project.assets = {longClip, other};
    // Two cuts of one clip count as one clip, and its full length is what gets sent: 90 s is 1.5
    // min, although the cuts use just 2 + 3 = 5 s of it.
    project.timeline.segments = {cutOf(longClip, 0, 2), cutOf(longClip, 5, 8)};
    auto vm = open();

    vm->requestTranscription();

    ASSERT_TRUE(vm->confirmation().has_value());
    EXPECT_EQ(vm->confirmation()->title, QStringLiteral("Send audio to OpenAI?"));
    EXPECT_EQ(vm->confirmation()->confirmLabel, QStringLiteral("Generate Captions"));
    EXPECT_EQ(
        vm->confirmation()->message,
        QStringLiteral(
            "Tavrin will send the audio from 1 clip (about 1.5 min) to OpenAI (gpt-transcribe) "
            "to turn speech into captions. The video itself stays on this computer.\n\n"
            "This uses your own API credits. Speech recognition is not perfect, especially "
            "for Filipino and Taglish, so check the captions afterwards."));
    EXPECT_FALSE(vm->errorMessage().has_value());

    // Changed while the view model is open: the model is read when the question is asked, not when
    // the project is opened.
    env.preferences->setValue(PreferenceKey::aiTranscriptionModel,
                              QStringLiteral("gpt-4o-transcribe"));
    // The second clip adds its full 30 s, so 90 + 30 = 120 s is shown as 2.0 min.
    vm->addClipToTimeline(other);
    vm->requestTranscription();
    EXPECT_TRUE(vm->confirmation()->message.contains(
        QStringLiteral("from 2 clips (about 2.0 min) to OpenAI (gpt-4o-transcribe)")));

    // An empty value and a lone space both count as cleared.
    for (const QString& cleared : {QString(), QStringLiteral(" ")}) {
        env.preferences->setValue(PreferenceKey::aiTranscriptionModel, cleared);
        vm->requestTranscription();
        EXPECT_TRUE(vm->confirmation()->message.contains(
            QStringLiteral("to OpenAI (gpt-transcribe) to turn speech")))
            << "a cleared field means the default model";
    }
}

// Starts from a project that could take its subtitles from either source: a transcript of the clip
// on the timeline, and a voiceover with its spoken text. The cut from 1 to 5 makes the edit 4 s
// long, and the transcript's segment from 1 to 3 lies inside it.
class AutoCaptionsTest : public TranscriptionTest {
protected:
    AutoCaptionsTest() {
        project.assets = {spoken};
        project.timeline.segments = {cutOf(spoken, 1, 5)};
        project.transcripts.insert(uuidText(spoken.id),
                                   transcriptOf({{1, 3, QStringLiteral("From the clip.")}}));
        // The subtitle stands before the overlay on purpose, so a refresh has to drop the typed
        // text and also bring the overlay to the front.
        project.timeline.captions = {
            captionOf(CaptionKind::subtitle, QStringLiteral("typed by hand"), 0, 4), overlay};
        project.voiceover.audioFile = QStringLiteral("voice.m4a");
        project.voiceover.duration = 3;
        project.voiceover.spokenText = QStringLiteral("Spoken first. Then second.");
    }

    // Leaves out overlays and keeps the order of the timeline, so the texts can be compared with a
    // plain list.
    QStringList subtitleTexts(const StudioViewModel& vm) const {
        QStringList texts;
        for (const CaptionSegment& caption : vm.project().timeline.captions)
            if (caption.kind == CaptionKind::subtitle)
                texts.append(caption.text);
        return texts;
    }

    // This clip and the overlay have initializers here because the constructor's body already puts
    // them into the project.
    VideoAsset spoken = clipAsset(10);
    CaptionSegment overlay = captionOf(CaptionKind::overlay, QStringLiteral("Title"), 0, 1);
};

TEST_F(AutoCaptionsTest, SubtitlesComeFromTheVoiceoverAloneElseFromTheTranscripts) {
    struct Case {
        const char* name;
        AudioMode mode;
        bool hasVoiceoverFile;
        QStringList subtitles;
    };
    // With the voiceover alone, its text "Spoken first. Then second." is split into one subtitle
    // per sentence. Once the clips' own sound is heard too, or the voiceover's file is gone, the
    // transcript supplies the single subtitle.
    const QList<Case> cases{
        {"voiceover alone",
         AudioMode::voiceover,
         true,
         {QStringLiteral("Spoken first."), QStringLiteral("Then second.")}},
        {"voiceover over the clips",
         AudioMode::voiceoverWithOriginal,
         true,
         {QStringLiteral("From the clip.")}},
        {"voiceover removed", AudioMode::voiceover, false, {QStringLiteral("From the clip.")}},
        {"original sound", AudioMode::original, true, {QStringLiteral("From the clip.")}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        project.timeline.audio.mode = testCase.mode;
        if (!testCase.hasVoiceoverFile)
            project.voiceover.audioFile.reset();
        auto vm = open();
        vm->refreshAutoCaptions();
        EXPECT_EQ(vm->project().timeline.captions.first(), overlay) << "overlays come first";
        EXPECT_EQ(subtitleTexts(*vm), testCase.subtitles);
    }
}

TEST_F(AutoCaptionsTest, VoiceoverSubtitlesSpanTheShorterOfEditAndVoiceover) {
    project.timeline.audio.mode = AudioMode::voiceover;
    // The edit lasts 5 - 1 = 4 s. A voiceover of 3 s ends the last subtitle at 3, while one of 9 s
    // is cut off at 4, so no subtitle runs past the end of the video.
    for (double voiceoverLength : {3.0, 9.0}) {
        SCOPED_TRACE(voiceoverLength);
        project.voiceover.duration = voiceoverLength;
        auto vm = open();
        vm->refreshAutoCaptions();
        EXPECT_NEAR(vm->project().timeline.captions.last().end, std::min(voiceoverLength, 4.0),
                    kTolerance);
    }
}

TEST_F(AutoCaptionsTest, WithoutTranscriptsOrVoiceoverOnlyOverlaysRemain) {
    project.transcripts.clear();
    project.timeline.audio.mode = AudioMode::voiceover;
    // The voiceover still has its file and text, but a length of zero leaves no time to lay the
    // text over. With the transcripts cleared as well there is nothing to fall back on, and the
    // typed subtitle is dropped too.
    project.voiceover.duration = 0;
    auto vm = open();
    vm->refreshAutoCaptions();
    EXPECT_EQ(vm->project().timeline.captions, QList<CaptionSegment>{overlay});
}

TEST_F(AutoCaptionsTest, ARefreshThatChangesNothingWritesNothing) {
    auto vm = open();
    // The first refresh replaces the typed subtitle and so does change the project. The spy is set
    // up after it, so that it counts just the signals of the second one.
    vm->refreshAutoCaptions();
    const QList<CaptionSegment> refreshed = vm->project().timeline.captions;
    QSignalSpy changes(vm.get(), &StudioViewModel::projectChanged);

    vm->refreshAutoCaptions();

    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(vm->project().timeline.captions, refreshed);
}

// The whole road from the confirmed question to the stored transcripts, through the job slot.
class TranscriptionJobTest : public TranscriptionTest {
protected:
    // Three generated clips with a tone, each on the timeline with a cut of half a second, make an
    // edit of 1.5 s. The key is stored here because the question would otherwise be refused with
    // an error.
    TranscriptionJobTest() {
        storeOpenAIKey();
        fixtures::MovieFixtureOptions spoken;
        spoken.audio = true;
        for (const char* name : {"one.mp4", "two.mp4", "three.mp4"}) {
            const VideoAsset clip =
                addGeneratedClip(project, env.store(), QString::fromLatin1(name), spoken);
            project.timeline.segments.append(cutOf(clip, 0, 0.5));
        }
        project.assets.append(clipAsset(4)); // on no cut: never sent
        // Reaches the service as "tl", which the tests look for in the request bodies.
        project.voiceover.languageCode = QStringLiteral("fil");
        // Hidden at the start, so a successful job can be seen to turn the captions on and a
        // failed one to leave them off.
        project.timeline.captionStyle.isVisible = false;
    }

    // Asks, confirms and waits for the job to end; gives the labels the title bar showed.
    QStringList confirmAndWait(StudioViewModel& vm) {
        QStringList labels;
        QObject::connect(&vm, &StudioViewModel::activityChanged, [&] {
            labels.append(vm.activity() ? vm.activity()->label : QStringLiteral("(none)"));
        });
        vm.requestTranscription();
        EXPECT_TRUE(vm.confirmation().has_value());
        if (!vm.confirmation())
            return labels;
        // Confirming is what starts the job; asking alone sends nothing.
        vm.confirmation()->action();
        // The job goes on through the event loop, and an empty activity marks its end whether it
        // succeeded or failed. The callers check which of the two it was.
        EXPECT_TRUE(StudioTestEnvironment::waitUntil([&] { return !vm.activity(); }));
        return labels;
    }

    QStringList scratchLeftovers() const {
        return QDir(env.home.filePath(QStringLiteral("scratch/Tavrin")))
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }

    // The part of the address under which the tests register their replies.
    const QString transcriptionPath = QStringLiteral("audio/transcriptions");
};

TEST_F(TranscriptionJobTest, StoresATranscriptPerClipAndMakesTheSubtitles) {
    env.preferences->setValue(PreferenceKey::aiTranscriptionModel, QStringLiteral("whisper-1"));
    // One reply serves the requests of all three clips. It carries segments with times, so no
    // notice about estimated timing is expected.
    env.http->reply(transcriptionPath, 200,
                    R"({"segments":[{"start":0,"end":0.45,"text":"Hello"}]})");
    auto vm = open();
    // Left over from earlier work; a new job that goes well has to clear it.
    vm->setNotices({QStringLiteral("an earlier notice")});

    const QStringList labels = confirmAndWait(*vm);

    // The first label has no numbers because it is shown before the first clip is reported. The
    // final (none) is the activity being cleared.
    EXPECT_EQ(labels, (QStringList{QStringLiteral("Transcribing speech"),
                                   QStringLiteral("Transcribing speech (1 of 3)"),
                                   QStringLiteral("Transcribing speech (2 of 3)"),
                                   QStringLiteral("Transcribing speech (3 of 3)"),
                                   QStringLiteral("(none)")}));
    const QList<HTTPRequest> requests = env.http->requests();
    ASSERT_EQ(requests.size(), 3);
    for (const HTTPRequest& request : requests)
        EXPECT_TRUE(request.body.contains("name=\"language\"\r\n\r\ntl\r\n"));
    const StudioProject& done = vm->project();
    // Three and not four, since the clip that lies on no cut is not sent.
    EXPECT_EQ(done.transcripts.size(), 3);
    for (qsizetype i = 0; i < 3; ++i)
        EXPECT_EQ(done.transcripts.value(uuidText(done.assets.at(i).id)).segments,
                  (QList<TranscriptSegment>{{0, 0.45, QStringLiteral("Hello")}}));
    EXPECT_TRUE(done.timeline.captionStyle.isVisible);
    ASSERT_EQ(done.timeline.captions.size(), 3);
    // Caption times count along the edit: the third clip begins after two cuts of 0.5 s, so speech
    // at its start appears at 0.5 + 0.5 + 0 = 1 s.
    EXPECT_NEAR(done.timeline.captions.at(2).start, 1, kTolerance);
    EXPECT_TRUE(vm->notices().isEmpty());
    EXPECT_FALSE(vm->errorMessage().has_value());
    EXPECT_TRUE(scratchLeftovers().isEmpty());
    // Read back from the store, so transcripts held just in the open view model would fail here.
    EXPECT_EQ(env.store().load(project.id).transcripts, done.transcripts) << "saved at the end";
}

TEST_F(TranscriptionJobTest, TheDefaultModelIsSentTheStretchesOfSpeechWithALanguageList) {
    // No model is set, so the default one is used. Its reply holds text and a language but no
    // times, which is why stretches of speech are sent instead of whole sound tracks.
    env.http->reply(transcriptionPath, 200,
                    R"({"text":"Kumusta.","languages":[{"code":"tl"}],
                        "usage":{"type":"duration","seconds":1}})");
    auto vm = open();

    confirmAndWait(*vm);

    const QList<HTTPRequest> requests = env.http->requests();
    ASSERT_EQ(requests.size(), 3) << "each clip's tone is one stretch";
    for (const HTTPRequest& request : requests) {
        EXPECT_TRUE(request.body.contains("name=\"model\"\r\n\r\ngpt-transcribe\r\n"));
        EXPECT_TRUE(request.body.contains("name=\"languages[]\"\r\n\r\ntl\r\n"));
        // The quote right after the word makes this the old field's exact name; the languages[]
        // field checked above does not match it.
        EXPECT_FALSE(request.body.contains("name=\"language\""));
        EXPECT_TRUE(request.body.contains("filename=\"audio.wav\""));
    }
    const StudioProject& done = vm->project();
    ASSERT_EQ(done.transcripts.size(), 3);
    const Transcript transcript = done.transcripts.first();
    // Taken from the reply's language list, not from the project, which says "fil".
    EXPECT_EQ(transcript.language, QStringLiteral("tl"));
    EXPECT_EQ(transcript.model, QStringLiteral("gpt-transcribe"));
    ASSERT_EQ(transcript.segments.size(), 1);
    // The reply has no times, so the segment takes those of the stretch that was sent, from 0 to
    // about 0.5 s.
    EXPECT_NEAR(transcript.segments.first().start, 0, 0.05);
    EXPECT_NEAR(transcript.segments.first().end, 0.5, 0.05);
    EXPECT_EQ(vm->notices().size(), 1) << "the times are still found, not reported";
    EXPECT_TRUE(scratchLeftovers().isEmpty());
}

TEST_F(TranscriptionJobTest, AModelStoredWithSpacesIsAskedSentAndNamedWithoutThem) {
    // The trailing space must be gone in the question, in the request and in the error message, so
    // each of the three is checked below.
    env.preferences->setValue(PreferenceKey::aiTranscriptionModel, QStringLiteral("whisper-1 "));
    env.http->reply(transcriptionPath, 404,
                    R"({"error":{"code":"model_not_found","type":"invalid_request_error"}})");
    auto vm = open();
    vm->requestTranscription();
    ASSERT_TRUE(vm->confirmation().has_value());
    EXPECT_TRUE(vm->confirmation()->message.contains(QStringLiteral("to OpenAI (whisper-1) to")));
    vm->confirmation()->action();
    ASSERT_TRUE(StudioTestEnvironment::waitUntil([&] { return !vm->activity(); }));

    EXPECT_EQ(
        vm->errorMessage(),
        QStringLiteral("OpenAI no longer offers the transcription model \u201Cwhisper-1\u201D. "
                       "Clear the Transcription model field in Settings \u203A AI Providers "
                       "\u203A Speech models to use the current one."));
    // Without this the loop below would pass when nothing was sent.
    ASSERT_FALSE(env.http->requests().isEmpty());
    for (const HTTPRequest& request : env.http->requests())
        EXPECT_TRUE(request.body.contains("name=\"model\"\r\n\r\nwhisper-1\r\n"));

    // A tab before and a space after. If the name were compared untrimmed, the newer model would
    // not be recognized and the request would carry the older model's fields.
    env.preferences->setValue(PreferenceKey::aiTranscriptionModel,
                              QStringLiteral("\tgpt-transcribe "));
    // Takes the place of the 404 reply for the same path, so the second job can succeed in the
    // same view model.
    env.http->reply(transcriptionPath, 200, R"({"text":"Kumusta."})");
    // The recorded requests pile up over both jobs; this count separates those of the second one.
    const qsizetype before = env.http->requests().size();
    confirmAndWait(*vm);

    const QList<HTTPRequest> requests = env.http->requests().mid(before);
    ASSERT_EQ(requests.size(), 3);
    for (const HTTPRequest& request : requests) {
        EXPECT_TRUE(request.body.contains("name=\"model\"\r\n\r\ngpt-transcribe\r\n"));
        EXPECT_TRUE(request.body.contains("name=\"languages[]\"")) << "the newer model's fields";
    }
    EXPECT_EQ(vm->project().transcripts.first().model, QStringLiteral("gpt-transcribe"));
}

TEST_F(TranscriptionJobTest, AKeyRemovedBeforeConfirmingIsNotSent) {
    env.http->reply(transcriptionPath, 200,
                    R"({"segments":[{"start":0,"end":0.45,"text":"Hello"}]})");
    auto vm = open();
    vm->requestTranscription();
    ASSERT_TRUE(vm->confirmation().has_value());
    // Taken away between the question and the answer, so the key has to be looked up again when
    // the user confirms.
    env.secrets->remove(AIProviderManager::apiKeyAccount(QStringLiteral("openai")));

    vm->confirmation()->action();

    EXPECT_EQ(vm->errorMessage(),
              QStringLiteral("Speech transcription needs an OpenAI API key. Add one in Settings "
                             "\u203A AI Providers. You can still type captions by hand."));
    // Checked without waiting: the refusal comes straight from the confirmation, and no job is
    // started.
    EXPECT_FALSE(vm->activity().has_value());
    EXPECT_TRUE(env.http->requests().isEmpty());
    EXPECT_TRUE(vm->project().transcripts.isEmpty());
}

TEST_F(TranscriptionJobTest, TextWithoutTimingGivesTheEstimatedTimingNotice) {
    env.preferences->setValue(PreferenceKey::aiTranscriptionModel,
                              QStringLiteral("gpt-4o-transcribe"));
    // Text without segments, so the caption times have to be estimated. One notice is expected for
    // the whole job, although three clips were affected.
    env.http->reply(transcriptionPath, 200, R"({"text":"Hello there."})");
    auto vm = open();

    confirmAndWait(*vm);

    EXPECT_EQ(vm->notices(),
              QStringList{QStringLiteral("This speech model doesn\u2019t report timing, so "
                                         "caption times are estimated. Adjust them if needed.")});
    EXPECT_EQ(vm->project().transcripts.size(), 3);
}

TEST_F(TranscriptionJobTest, AFailedUploadStoresNothingAndShowsWhy) {
    env.http->reply(transcriptionPath, 401, R"({"error":{"code":"invalid_api_key"}})");
    auto vm = open();

    confirmAndWait(*vm);

    const QString invalidKey =
        QStringLiteral("Your API key could not be verified. Check the key and try again.");
    EXPECT_EQ(vm->errorMessage(), invalidKey);
    // The message is also kept in the project itself, besides being shown by the view model.
    EXPECT_EQ(vm->project().lastErrorMessage, invalidKey);
    EXPECT_TRUE(vm->project().transcripts.isEmpty());
    // Still hidden, as the fixture set it: captions are turned on when there are transcripts to
    // show.
    EXPECT_FALSE(vm->project().timeline.captionStyle.isVisible);
    EXPECT_TRUE(scratchLeftovers().isEmpty());
}

TEST_F(TranscriptionJobTest, CancellingStopsTheUploadQuietly) {
    // Holds the upload open, so the job is still in the middle of it when the test cancels.
    env.http->block(transcriptionPath);
    auto vm = open();
    vm->requestTranscription();
    ASSERT_TRUE(vm->confirmation().has_value());
    vm->confirmation()->action();
    // Waits for the first request to go out. Cancelling earlier could end the job before any
    // upload and would not test stopping one.
    ASSERT_TRUE(StudioTestEnvironment::waitUntil([&] { return !env.http->requests().isEmpty(); }));

    vm->cancelActivity();

    ASSERT_TRUE(StudioTestEnvironment::waitUntil([&] { return !vm->activity(); }));
    // The job ends during the first clip, so the other two are not sent.
    EXPECT_EQ(env.http->requests().size(), 1);
    EXPECT_TRUE(vm->project().transcripts.isEmpty());
    // A cancelled job is the user's own choice and shows no error, unlike a failed upload.
    EXPECT_FALSE(vm->errorMessage().has_value());
    EXPECT_TRUE(scratchLeftovers().isEmpty());
}

} // namespace
} // namespace tavrin
