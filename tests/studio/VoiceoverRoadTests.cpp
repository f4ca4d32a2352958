/*
 * Drives a StudioViewModel through the life of a voiceover: refusing, generating, failing,
 * cancelling, replacing, removing, previewing and fitting the video to it. Checks compare three
 * places that must agree: the project in memory, the project file on disk and the files in the
 * project's audio folder. A test sets up the fakes first (speech engine, HTTP replies, realtime
 * server, stored preferences), then opens a sample project, starts a job and waits for its
 * activity to end before looking at results. The provider ID and the stored speech model together
 * decide whether a job uses the system voice, the HTTP speech endpoint or the realtime API.
 */
#include "ai/speech/OpenAIRealtimeVoiceoverService.h"
#include "ai/speech/OpenAIVoiceoverService.h"
#include "ai/speech/VoiceoverError.h"
#include "ai/support/FakeRealtimeServer.h"
#include "ai/vendors/AIProviderDescriptor.h"
#include "media/playback/PreviewPlayer.h"
#include "media/support/FixtureFolder.h"
#include "model/PreferenceKey.h"
#include "model/support/QtPrinters.h"
#include "storage/support/FileSizeLimit.h"
#include "studio/AppState.h"
#include "studio/StudioViewModel.h"
#include "studio/support/StudioTestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <limits>

#include <sys/stat.h>

namespace tavrin {
namespace {

using testing::FakeSpeechEngine;
using testing::StudioTestEnvironment;

// The blanks and the line break at the ends are deliberate: tests compare what was spoken, sent
// and recorded with the trimmed text, so a path that passes the raw script on fails.
const QString kScript = QStringLiteral("  Hello there. This is the review.\n");
const QString kTrimmedScript = QStringLiteral("Hello there. This is the review.");
const QString kMissingKeyMessage = QStringLiteral(
    "AI voiceover needs an OpenAI API key (Claude does not generate speech). Add one in Settings "
    "\u203A AI Providers, or choose this computer\u2019s system voice.");

// Takes the wording from VoiceoverError itself, so tests that use it check which kind of error is
// shown and keep passing when the text of that kind changes.
QString voiceoverError(VoiceoverError::Kind kind) {
    return VoiceoverError(kind).message();
}

// Shared by the tests below, and built anew for each TEST_F. A test that loops over a table of
// cases keeps the same env for its rows, so files, preferences and recorded requests carry over
// from one row to the next.
class VoiceoverRoadTest : public ::testing::Test {
protected:
    // The voices differ in language so that filtering shows: sampleProject() asks for "fil", which
    // matches the first, and the voice list test asks for "en", which must find "en-US" and leave
    // the others out.
    VoiceoverRoadTest() {
        env.speech->voices = {
            {QStringLiteral("fil-1"), QStringLiteral("Bea"), QStringLiteral("fil"),
             SpeechEngine::VoiceQuality::standard},
            {QStringLiteral("en-1"), QStringLiteral("Ann"), QStringLiteral("en-US"),
             SpeechEngine::VoiceQuality::enhanced},
            {QStringLiteral("de-1"), QStringLiteral("Max"), QStringLiteral("de"),
             SpeechEngine::VoiceQuality::premium},
        };
        speakOneSecond();
    }

    // One sample rate's worth of samples is one second of sound, which is where the measured 1.0 s
    // in the system voice test comes from. The end chunk matters: without it the job fails with
    // synthesisFailed. Chunks stay set between jobs, so a test that changed them calls this again.
    void speakOneSecond() {
        env.speech->chunks = {FakeSpeechEngine::audio(FakeSpeechEngine::kSampleRate),
                              FakeSpeechEngine::end()};
    }

    // A project with clips of the given lengths and one 10 s cut of the first.
    static StudioProject sampleProject(QList<double> clipSeconds = {60}) {
        // The list of lengths must not be empty, because the cut takes the first asset. The clips
        // are records only: no movie file is written, and they all name the same stored path.
        StudioProject project(QStringLiteral("Voice"), {});
        for (double seconds : clipSeconds) {
            VideoAsset asset;
            asset.id = QUuid::createUuid();
            asset.originalFilename = QStringLiteral("clip.mp4");
            asset.storage = AssetStorage::managed(QStringLiteral("source/clip.mp4"));
            asset.duration = seconds;
            project.assets.append(asset);
        }
        // The cut stays 10 s long however many clips there are, so the length of the edited video
        // and the amount of footage can differ in a test.
        VideoSegment cut;
        cut.assetID = project.assets.first().id;
        cut.end = 10;
        project.timeline.segments.append(cut);
        project.script = kScript;
        // No voice is chosen here, so a job has to pick one itself unless the test sets voiceID.
        project.voiceover.providerID = QStringLiteral("system");
        project.voiceover.languageCode = QStringLiteral("fil");
        return project;
    }

    // The studio opens a project whose folder is there.
    std::unique_ptr<StudioViewModel> open(const StudioProject& project) {
        // The folders have to exist before a job runs, because making a voiceover does not create
        // a missing project folder; AProjectFolderThatIsGoneIsNotMadeAgain holds it to that.
        env.store().ensureProjectFolders(project.id);
        return std::make_unique<StudioViewModel>(project, env.studioServices(),
                                                 env.services().makePlayer());
    }

    // Worked out from the project's ID alone, so it also serves for a project copy kept after its
    // studio is closed.
    QString audioFolder(const StudioProject& project) const {
        return QDir(env.store().projectFolder(project.id)).filePath(QStringLiteral("audio"));
    }

    // Follows the audio file named by the copy passed in, not by the open studio, which lets a
    // test look for an earlier voiceover's file after a new one took its place. With no file
    // named, the result is the audio folder itself, so check audioFile before asking whether the
    // path exists.
    QString audioPath(const StudioProject& project) const {
        return QDir(audioFolder(project)).filePath(project.voiceover.audioFile.value_or(QString()));
    }

    // The voiceover file the project file on disk names.
    std::optional<QString> recordedVoiceover(const StudioProject& project) const {
        // Loads the project from the store instead of asking the studio, so a change that is in
        // memory but not yet saved does not show here.
        return env.store().load(project.id).voiceover.audioFile;
    }

    // Starts a voiceover and waits for its job to end.
    static void generate(StudioViewModel& studio) {
        // The wait ends as soon as there is no activity, so it relies on generateVoiceover()
        // setting the activity before it returns. A refused job passes straight through. A timeout
        // fails the test but returns from this helper only, and the caller carries on with its
        // next line.
        studio.generateVoiceover();
        ASSERT_TRUE(StudioTestEnvironment::waitUntil([&] { return !studio.activity(); }));
    }

    // Stores the key under OpenAI's provider ID, where the voiceover job looks it up. The test of
    // the HTTP request expects this same value in the Authorization header.
    void storeOpenAIKey() {
        env.providers().saveAPIKey(QStringLiteral("sk-test"), AIProviderDescriptor::openAI().id);
    }

    // Gives the bytes of a real half-second sound without a picture, because the app measures the
    // file it receives and made-up bytes would count as a failure. If the fixture cannot be opened
    // the result is empty, and the test using it then fails on its own checks.
    QByteArray spokenAudio() const {
        fixtures::MovieFixtureOptions options;
        options.video = false;
        options.audio = true;
        options.duration = 0.5;
        QFile file(fixtures_.movie(QStringLiteral("speech.wav"), options));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Studios are locals of a test body, so they are destroyed before this member, whose services
    // and store they use.
    StudioTestEnvironment env;
    fixtures::FixtureFolder fixtures_;
};

// The second row has neither script nor key and expects the empty script message, which fixes the
// order of the checks: script first, key second. The last row shows that an unknown provider ID is
// treated like OpenAI and not like the system voice.
TEST_F(VoiceoverRoadTest, RefusesWithoutAScriptOrWithoutAnOpenAIKeyAndStartsNoJob) {
    const struct {
        QString script;
        QString providerID;
        QString message;
    } cases[] = {
        {QStringLiteral(" \n\t "), QStringLiteral("system"),
         voiceoverError(VoiceoverError::Kind::emptyScript)},
        {QString(), QStringLiteral("openai"), voiceoverError(VoiceoverError::Kind::emptyScript)},
        {kScript, QStringLiteral("openai"), kMissingKeyMessage},
        {kScript, QStringLiteral("anything else"), kMissingKeyMessage},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.providerID.toStdString() + " / " + each.script.toStdString());
        StudioProject project = sampleProject();
        project.script = each.script;
        project.voiceover.providerID = each.providerID;
        auto studio = open(project);
        // Taken from the studio after opening, so the comparison below sees just what
        // generateVoiceover() changed.
        const StudioProject before = studio->project();
        // Called directly and without a wait, since a refusal must be complete when the call
        // returns: the message is set and no activity was started.
        studio->generateVoiceover();
        EXPECT_EQ(studio->errorMessage(), each.message);
        EXPECT_FALSE(studio->activity());
        EXPECT_EQ(studio->project(), before);
    }
    // The environment is shared by the rows above, so these two checks cover every refused case at
    // once.
    EXPECT_TRUE(env.http->requests().isEmpty());
    EXPECT_TRUE(env.speech->rendered.isEmpty());
}

TEST_F(VoiceoverRoadTest, TheSystemVoiceNeedsNoKeyAndWritesAWaveFileWithTheFirstVoiceOnOffer) {
    auto studio = open(sampleProject());
    // The project names no voice, so the job must fall back to the first one on offer, speak with
    // it and record it as the project's choice.
    const QString firstVoice = studio->voiceOptions().first().id;
    generate(*studio);

    const VoiceoverSettings& voiceover = studio->project().voiceover;
    ASSERT_TRUE(voiceover.audioFile);
    // Eight upper-case hex digits make the name differ from one voiceover to the next. That lets a
    // new file lie beside the old one until the project file names the new one.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^voiceover-[0-9A-F]{8}\\.wav$"))
                    .match(*voiceover.audioFile)
                    .hasMatch())
        << voiceover.audioFile->toStdString();
    EXPECT_TRUE(QFile::exists(audioPath(studio->project())));
    EXPECT_NEAR(voiceover.duration, 1.0, 0.01);
    EXPECT_EQ(voiceover.spokenText, kTrimmedScript);
    EXPECT_EQ(voiceover.voiceID, firstVoice);
    EXPECT_TRUE(voiceover.isSynthetic);
    ASSERT_EQ(env.speech->rendered.size(), 1);
    EXPECT_EQ(env.speech->rendered.first().text, kTrimmedScript);
    EXPECT_EQ(env.speech->rendered.first().voiceIdentifier, firstVoice);
    EXPECT_FALSE(studio->errorMessage());
    EXPECT_EQ(studio->project().status, ProjectStatus::readyForEditing);
    EXPECT_EQ(env.store().load(studio->project().id).voiceover.audioFile, voiceover.audioFile)
        << "the job's ending saves the project";
}

// Original and muted sound leave the voiceover out, so making one switches to it. A mix of
// voiceover and original already plays it and must be kept, or the job would silently drop the
// original sound.
TEST_F(VoiceoverRoadTest, SwitchesTheSoundToTheVoiceoverOnlyWhenItWasLeftOut) {
    const struct {
        AudioMode before;
        AudioMode after;
    } cases[] = {
        {AudioMode::original, AudioMode::voiceover},
        {AudioMode::muted, AudioMode::voiceover},
        {AudioMode::voiceover, AudioMode::voiceover},
        {AudioMode::voiceoverWithOriginal, AudioMode::voiceoverWithOriginal},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(int(each.before));
        StudioProject project = sampleProject();
        project.timeline.audio.mode = each.before;
        auto studio = open(project);
        generate(*studio);
        EXPECT_EQ(studio->project().timeline.audio.mode, each.after);
    }
}

TEST_F(VoiceoverRoadTest, TheOpenAIVoiceSendsTheScriptWithTheStoredKeyAndSpeechModel) {
    storeOpenAIKey();
    // This model is served by the HTTP speech endpoint. Without a stored model the job would go to
    // the realtime API and the reply prepared below would never be asked for.
    env.preferences->setValue(PreferenceKey::aiSpeechModel, QStringLiteral("tts-1"));
    env.http->reply(QStringLiteral("audio/speech"), 200, spokenAudio());
    StudioProject project = sampleProject();
    project.voiceover.providerID = QStringLiteral("openai");
    auto studio = open(project);
    generate(*studio);

    ASSERT_EQ(env.http->requests().size(), 1);
    const HTTPRequest request = env.http->requests().first();
    EXPECT_EQ(request.header(QStringLiteral("Authorization")), QStringLiteral("Bearer sk-test"));
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    EXPECT_EQ(body.value(QStringLiteral("model")).toString(), QStringLiteral("tts-1"));
    EXPECT_EQ(body.value(QStringLiteral("input")).toString(), kTrimmedScript);

    const VoiceoverSettings& voiceover = studio->project().voiceover;
    ASSERT_TRUE(voiceover.audioFile) << studio->errorMessage().value_or(QString()).toStdString();
    EXPECT_TRUE(voiceover.audioFile->endsWith(QStringLiteral(".mp3")));
    EXPECT_TRUE(QFile::exists(audioPath(studio->project())));
    // The length is measured from the received file and not estimated from the text; the tolerance
    // leaves room for how the sound is stored.
    EXPECT_NEAR(voiceover.duration, 0.5, 0.05);
    // No voice was chosen, so the first of the speech endpoint's own list is recorded, which need
    // not be one the realtime API has.
    EXPECT_EQ(voiceover.voiceID, openAIVoices().first().id);
}

// No speech model is stored here, which is what selects the default one.
TEST_F(VoiceoverRoadTest, TheDefaultVoiceModelSpeaksOverTheRealtimeAPIIntoAMeasuredWaveFile) {
    testing::FakeRealtimeServer server;
    // 24000 samples a second times 2 bytes is 48000 bytes a second, and 48000 * 3 / 2 gives 72000
    // bytes. The duration checked below has to come from this count, since the answer's transcript
    // says nothing about time.
    const QByteArray pcm(24000 * 2 * 3 / 2, '\0'); // 1.5 s of silence
    server.setReply({testing::FakeRealtimeServer::spokenAnswer(pcm, kTrimmedScript)});
    env.baseURLs.openAI = server.baseURL();
    storeOpenAIKey();
    StudioProject project = sampleProject();
    project.voiceover.providerID = QStringLiteral("openai");
    project.voiceover.voiceID = QStringLiteral("nova");
    auto studio = open(project);
    generate(*studio);

    const VoiceoverSettings& voiceover = studio->project().voiceover;
    ASSERT_TRUE(voiceover.audioFile) << studio->errorMessage().value_or(QString()).toStdString();
    EXPECT_TRUE(voiceover.audioFile->endsWith(QStringLiteral(".wav")));
    EXPECT_NEAR(voiceover.duration, 1.5, 0.01);
    EXPECT_EQ(voiceover.spokenText, kTrimmedScript);
    EXPECT_EQ(voiceover.voiceID, QStringLiteral("nova")) << "the choice is kept; marin spoke";
    // The model travels in the query of the connection request, so this shows which model the job
    // took when none was stored.
    EXPECT_EQ(server.upgrades().first().url().query(),
              QStringLiteral("model=gpt-realtime-2.1-mini"));
    // The speech came over the realtime connection alone; a request here would mean that the job
    // also used the HTTP endpoint.
    EXPECT_TRUE(env.http->requests().isEmpty());
}

TEST_F(VoiceoverRoadTest, AVoiceModelStoredWithSpacesIsSentAndNamedWithoutThem) {
    storeOpenAIKey();
    env.preferences->setValue(PreferenceKey::aiSpeechModel, QStringLiteral("tts-1-hd "));
    // The error code in the body is what turns a plain 404 into the message about a model no
    // longer offered.
    env.http->reply(QStringLiteral("audio/speech"), 404,
                    R"({"error":{"code":"model_not_found","type":"invalid_request_error"}})");
    StudioProject project = sampleProject();
    project.voiceover.providerID = QStringLiteral("openai");
    auto studio = open(project);
    generate(*studio);

    ASSERT_EQ(env.http->requests().size(), 1);
    const QJsonObject body = QJsonDocument::fromJson(env.http->requests().first().body).object();
    // The stored value ends in a space. Both the request and the message must use the trimmed
    // name, since the service would not know the other and the user could not see the difference.
    EXPECT_EQ(body.value(QStringLiteral("model")).toString(), QStringLiteral("tts-1-hd"));
    EXPECT_EQ(
        studio->errorMessage(),
        QStringLiteral("OpenAI no longer offers the voiceover model \u201Ctts-1-hd\u201D. Clear "
                       "the Voiceover model field in Settings \u203A AI Providers \u203A "
                       "Speech models to use the current one."));
}

// The stored name must be trimmed before the route is chosen, not just before it is sent: a choice
// made on the raw text could miss that this is a realtime model and use the HTTP endpoint.
TEST_F(VoiceoverRoadTest, ARealtimeModelStoredWithSpacesStillSpeaksOverTheRealtimeAPI) {
    testing::FakeRealtimeServer server;
    // At 48000 bytes a second this is half a second of silence, enough to be measured as a real
    // voiceover.
    const QByteArray pcm(24000, '\0');
    server.setReply({testing::FakeRealtimeServer::spokenAnswer(pcm, kTrimmedScript)});
    env.baseURLs.openAI = server.baseURL();
    storeOpenAIKey();
    env.preferences->setValue(PreferenceKey::aiSpeechModel,
                              QStringLiteral(" gpt-realtime-2.1-mini\t"));
    StudioProject project = sampleProject();
    project.voiceover.providerID = QStringLiteral("openai");
    auto studio = open(project);
    generate(*studio);

    ASSERT_TRUE(studio->project().voiceover.audioFile)
        << studio->errorMessage().value_or(QString()).toStdString();
    ASSERT_EQ(server.upgrades().size(), 1);
    EXPECT_EQ(server.upgrades().first().url().query(),
              QStringLiteral("model=gpt-realtime-2.1-mini"));
    EXPECT_TRUE(env.http->requests().isEmpty());
}

// Runs three jobs on one studio: one that succeeds, one that fails and must leave the first result
// alone, and one that succeeds and replaces it.
TEST_F(VoiceoverRoadTest, ANewVoiceoverReplacesTheOldFileOnlyOnceItIsMade) {
    StudioProject project = sampleProject();
    project.voiceover.voiceID = QStringLiteral("fil-1");
    auto studio = open(project);
    generate(*studio);
    const StudioProject first = studio->project();
    const QString firstFile = audioPath(first);
    ASSERT_TRUE(QFile::exists(firstFile));

    // The engine stops without finishing its speech.
    env.speech->chunks = {FakeSpeechEngine::audio(100)};
    generate(*studio);
    const QString failure = voiceoverError(VoiceoverError::Kind::synthesisFailed);
    EXPECT_EQ(studio->errorMessage(), failure);
    // The failure is kept in the project as well as shown, while the voiceover record and the
    // status return to what they were before the job.
    EXPECT_EQ(studio->project().lastErrorMessage, failure);
    EXPECT_EQ(studio->project().voiceover, first.voiceover);
    EXPECT_EQ(studio->project().status, ProjectStatus::readyForEditing);
    EXPECT_TRUE(QFile::exists(firstFile));

    // The unfinished speech is still set in the fake engine, so it has to be replaced before the
    // next job can succeed.
    speakOneSecond();
    generate(*studio);
    EXPECT_NE(studio->project().voiceover.audioFile, first.voiceover.audioFile);
    EXPECT_TRUE(QFile::exists(audioPath(studio->project())));
    // The old file goes only after the new voiceover is recorded, so a failure such as the one
    // above never leaves the project without its sound.
    EXPECT_FALSE(QFile::exists(firstFile));
    EXPECT_FALSE(studio->project().lastErrorMessage) << "a job that ends well clears it";
}

// A process killed at any moment before the project file names the new voiceover, or a save
// that fails, leaves the file the project file names in place; the next opening of the project
// removes the new file that nothing records.
TEST_F(VoiceoverRoadTest, AReplacedVoiceoverFileStaysUntilASavedProjectFileNamesTheNewOne) {
    auto studio = open(sampleProject());
    generate(*studio);
    const StudioProject first = studio->project();
    const QString firstFile = audioPath(first);
    // The rest of the test needs the first voiceover to be on disk already, because that record is
    // what must survive the failed save.
    ASSERT_EQ(recordedVoiceover(first), first.voiceover.audioFile);

    // What a kill between the new voiceover's record and its save would leave on disk.
    bool firstKeptUntilSaved = true;
    // Looks at each project change, but judges only the window in which memory names the new
    // voiceover and the disk still names the first. Once the file is found missing there, the flag
    // stays false. The connection ends with this studio, so the one opened later is not watched.
    QObject::connect(studio.get(), &StudioViewModel::projectChanged, [&] {
        if (studio->project().voiceover.audioFile != first.voiceover.audioFile &&
            recordedVoiceover(first) == first.voiceover.audioFile)
            firstKeptUntilSaved &= QFile::exists(firstFile);
    });
    // A script longer than the file-size limit below: the project file cannot be written, the
    // new voiceover can.
    studio->setScript(QString(64 * 1024, QLatin1Char('x')));
    // A hundred samples make a very small file, well under the limit of 16384 bytes, while the
    // script of 65536 characters alone puts the project file over it.
    env.speech->chunks = {FakeSpeechEngine::audio(100), FakeSpeechEngine::end()};
    {
        // The limit lasts until the end of this block, so the later parts of the test can save
        // again. If it could not be set, the save would succeed and the test would prove nothing,
        // hence the assertion.
        const testing::FileSizeLimit full(16 * 1024);
        ASSERT_TRUE(full.isSet());
        generate(*studio);
    }
    const StudioProject second = studio->project();
    // The new voiceover stays in memory although the save failed, so at this point both files
    // exist and only the first is recorded on disk.
    ASSERT_NE(second.voiceover.audioFile, first.voiceover.audioFile);
    EXPECT_TRUE(firstKeptUntilSaved);
    EXPECT_EQ(studio->errorMessage(),
              QStringLiteral("Your changes couldn\u2019t be saved. Check available storage."));
    EXPECT_EQ(recordedVoiceover(first), first.voiceover.audioFile);
    EXPECT_TRUE(QFile::exists(firstFile)) << "the recorded voiceover stays";
    EXPECT_TRUE(QFile::exists(audioPath(second)));

    // Killed now, and opened again: the recorded voiceover is the one that plays.
    studio.reset();
    {
        // Opens through AppState and not through open(), because the clearing of unrecorded
        // voiceover files belongs to opening a project in the app.
        const std::unique_ptr<AppState> app = env.makeAppState();
        app->openProject(first);
        ASSERT_NE(app->studio(), nullptr);
        EXPECT_EQ(app->studio()->project().voiceover, first.voiceover);
        EXPECT_TRUE(QFile::exists(firstFile));
        EXPECT_FALSE(QFile::exists(audioPath(second))) << "nothing records it";
        app->closeStudio();
    }

    // A save that names the new voiceover lets the one it replaced go.
    studio = open(first);
    // Same steps as before but without the size limit, so the save succeeds and the first file may
    // go.
    generate(*studio);
    const StudioProject third = studio->project();
    EXPECT_EQ(recordedVoiceover(third), third.voiceover.audioFile);
    EXPECT_TRUE(QFile::exists(audioPath(third)));
    EXPECT_FALSE(QFile::exists(firstFile));
}

// The project folder went while the studio had it open: the voiceover makes no folder again,
// and the save at the job's end says why.
TEST_F(VoiceoverRoadTest, AProjectFolderThatIsGoneIsNotMadeAgain) {
    const StudioProject project = sampleProject();
    auto studio = open(project);
    const QString folder = env.store().projectFolder(project.id);
    // Removed after open(), which has just made the folders, so the studio holds a project whose
    // folder vanished under it.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // Keeps every message in turn, because a later one can take the place of an earlier one; the
    // last is what the user is left with. A cleared message is kept as an empty string.
    QStringList shown;
    QObject::connect(studio.get(), &StudioViewModel::errorMessageChanged,
                     [&] { shown.append(studio->errorMessage().value_or(QString())); });

    generate(*studio);

    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_FALSE(studio->project().voiceover.audioFile);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last(), QStringLiteral("Your changes couldn\u2019t be saved. The project "
                                           "folder may have been moved or deleted."));
    EXPECT_TRUE(env.speech->rendered.isEmpty()) << "nothing was spoken into a folder made again";
}

// A voiceover file may be read by whoever may read the project's other files.
TEST_F(VoiceoverRoadTest, AVoiceoverFileGetsTheModeOfTheProjectsOtherFiles) {
    // The masks give 0644, 0640, 0664 and 0600 in turn, from wide to private, so a fixed mode or
    // one private to the owner fails in at least one row.
    for (const mode_t mask : {mode_t(022), mode_t(027), mode_t(002), mode_t(077)}) {
        SCOPED_TRACE("umask " + QString::number(mask, 8).toStdString());
        // The mask belongs to the whole process and acts when a file is created, so it is set
        // before the studio opens and put back after the last save. A failed wait inside
        // generate() does not skip putting it back.
        const mode_t previous = ::umask(mask);
        auto studio = open(sampleProject());
        generate(*studio);
        studio->saveNow();
        ::umask(previous);

        const QString projectFile = env.store().projectFile(studio->project().id);
        // Keeps the permission bits alone. When the file cannot be read, the result is a value no
        // real mode has, so a missing file fails the first check below.
        const auto modeOf = [](const QString& path) {
            struct stat info {};
            return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777
                                                                           : mode_t(-1);
        };
        EXPECT_EQ(modeOf(audioPath(studio->project())), 0666 & ~mask);
        EXPECT_EQ(modeOf(audioPath(studio->project())), modeOf(projectFile));
    }
}

TEST_F(VoiceoverRoadTest, ACancelledVoiceoverKeepsNeitherTheRecordNorItsFile) {
    auto studio = open(sampleProject());
    const StudioProject before = studio->project();
    studio->generateVoiceover();
    // Cancels before the event loop has run again, the earliest moment a user could. The activity
    // may last until the job has wound down, so the test still waits before it looks at the files.
    studio->cancelActivity();
    ASSERT_TRUE(StudioTestEnvironment::waitUntil([&] { return !studio->activity(); }));
    EXPECT_EQ(studio->project().voiceover, before.voiceover);
    EXPECT_EQ(studio->project().timeline.audio.mode, before.timeline.audio.mode);
    EXPECT_FALSE(studio->errorMessage());
    EXPECT_TRUE(QDir(audioFolder(before)).isEmpty()) << "the system voice ends its file anyway";
}

TEST_F(VoiceoverRoadTest, AFileThatMeasuresNothingIsAFailureAndLeavesTheVoiceoverAsItWas) {
    storeOpenAIKey();
    env.preferences->setValue(PreferenceKey::aiSpeechModel, QStringLiteral("gpt-4o-mini-tts"));
    // The request itself succeeds, so the failure can come only from measuring the bytes, which
    // are no sound. The voiceover must be recorded after that measurement, or a broken file would
    // replace a good record.
    env.http->reply(QStringLiteral("audio/speech"), 200, QByteArray(1024, 'x'));
    StudioProject project = sampleProject();
    project.voiceover.providerID = QStringLiteral("openai");
    auto studio = open(project);
    const VoiceoverSettings before = studio->project().voiceover;
    generate(*studio);
    EXPECT_EQ(studio->errorMessage(), voiceoverError(VoiceoverError::Kind::synthesisFailed));
    EXPECT_EQ(studio->project().voiceover, before);
    EXPECT_EQ(studio->project().timeline.audio.mode, AudioMode::original);
}

// Both modes that use the voiceover go back to the original sound, as there is nothing left to
// play. Muted is the user's own choice and stays.
TEST_F(VoiceoverRoadTest, RemovingDeletesTheFileAndGivesBackTheOriginalSound) {
    const struct {
        AudioMode before;
        AudioMode after;
    } cases[] = {
        {AudioMode::voiceover, AudioMode::original},
        {AudioMode::voiceoverWithOriginal, AudioMode::original},
        {AudioMode::muted, AudioMode::muted},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(int(each.before));
        StudioProject project = sampleProject();
        project.timeline.audio.mode = each.before;
        project.voiceover.audioFile = QStringLiteral("voiceover-1A2B3C4D.wav");
        project.voiceover.duration = 12;
        project.voiceover.spokenText = kTrimmedScript;
        project.voiceover.voiceID = QStringLiteral("fil-1");
        // Set to values a fresh voiceover would not have, so the comparison below notices if
        // removing resets them.
        project.voiceover.isSynthetic = false;
        ASSERT_TRUE(QDir().mkpath(audioFolder(project)));
        // An empty file is enough here: removing goes by the recorded name and does not need to
        // read the sound.
        QFile file(audioPath(project));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        auto studio = open(project);

        studio->removeVoiceover();
        EXPECT_FALSE(QFile::exists(audioPath(project)));
        // Removing clears what the job produced (file, length and spoken text) and keeps what the
        // user chose, such as provider, language and voice, so the next voiceover starts from the
        // same choices.
        VoiceoverSettings expected = project.voiceover;
        expected.audioFile = std::nullopt;
        expected.duration = 0;
        expected.spokenText = QString();
        EXPECT_EQ(studio->project().voiceover, expected);
        EXPECT_EQ(studio->project().timeline.audio.mode, each.after);
    }
}

TEST_F(VoiceoverRoadTest, RemovingNeverDeletesOutsideTheAudioFolder) {
    StudioProject project = sampleProject();
    // Seen from the audio folder, this name leads one level up to outside.txt in the project
    // folder. The record must still be cleared, but the file must stay.
    project.voiceover.audioFile = QStringLiteral("../outside.txt");
    const QString outside =
        QDir(env.store().projectFolder(project.id)).filePath(QStringLiteral("outside.txt"));
    // The audio folder has to exist, otherwise the path through it would not resolve and the file
    // would survive for the wrong reason.
    ASSERT_TRUE(QDir().mkpath(audioFolder(project)));
    QFile file(outside);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    auto studio = open(project);
    studio->removeVoiceover();
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_FALSE(studio->project().voiceover.audioFile);
}

// The script is trimmed before it is compared with the spoken text, so blanks or line breaks at
// its ends do not count as a change. Without an audio file nothing can be out of date, whatever
// the script says.
TEST_F(VoiceoverRoadTest, IsStaleOnlyWhenTheScriptChangedBeyondItsEnds) {
    const struct {
        std::optional<QString> audioFile;
        QString script;
        bool stale;
    } cases[] = {
        {QStringLiteral("voiceover-1.wav"), QStringLiteral("\n Hello there. This is the review.  "),
         false},
        {QStringLiteral("voiceover-1.wav"), QStringLiteral("Hello there. This was the review."),
         true},
        {std::nullopt, QStringLiteral("Something else entirely."), false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.script.toStdString());
        StudioProject project = sampleProject();
        project.voiceover.audioFile = each.audioFile;
        project.voiceover.spokenText = kTrimmedScript;
        project.script = each.script;
        EXPECT_EQ(open(project)->voiceoverIsStale(), each.stale);
    }
}

// The cut is set to 20 s. A voice of 20.3 s runs over by 0.3, which is tolerated; one of 20.5 s is
// reported as the full 0.5, not as the part beyond the tolerance. Sound that leaves the voiceover
// out, or a missing file name, gives no overrun at all.
TEST_F(VoiceoverRoadTest, ReportsAnOverrunOnlyBeyondFourTenthsOfASecond) {
    const struct {
        double voiceSeconds;
        AudioMode mode;
        bool hasFile;
        std::optional<double> overrun;
    } cases[] = {
        {20.3, AudioMode::voiceover, true, std::nullopt},
        {20.5, AudioMode::voiceover, true, 0.5},
        {25, AudioMode::voiceoverWithOriginal, true, 5},
        {25, AudioMode::original, true, std::nullopt},
        {25, AudioMode::voiceover, false, std::nullopt},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.voiceSeconds);
        StudioProject project = sampleProject();
        project.timeline.segments.first().end = 20;
        project.timeline.audio.mode = each.mode;
        if (each.hasFile)
            project.voiceover.audioFile = QStringLiteral("voiceover-1.wav");
        project.voiceover.duration = each.voiceSeconds;
        const std::optional<double> overrun = open(project)->voiceoverOverrun();
        // Must stop the test on a mismatch, because the next lines read both values once the first
        // is known to be there.
        ASSERT_EQ(overrun.has_value(), each.overrun.has_value());
        if (overrun) {
            EXPECT_NEAR(*overrun, *each.overrun, 1e-9);
        }
    }
}

// A voice of 37.2 s asks for the next whole second, 38. With clips of 60 s that becomes the
// target, though the cut is only 10 s long, so it is the footage that counts and not the timeline.
// With 30 s of clips the target stays and the message names 38 s. A voice of 200 s ends at 180,
// the longest target.
TEST_F(VoiceoverRoadTest, FitsTheTargetDurationToTheVoiceoverWhenTheFootageCoversIt) {
    const QString dayNotCovered =
        QStringLiteral("There isn\u2019t enough footage to cover the whole voiceover (86400 s). "
                       "Shorten the script or import more footage.");
    const struct {
        double voiceSeconds;
        QList<double> clips;
        double target;
        std::optional<QString> message;
    } cases[] = {
        {37.2, {30, 30}, 38, std::nullopt},
        {200, {150, 100}, 180, std::nullopt},
        {37.2,
         {20, 10},
         30,
         QStringLiteral("There isn\u2019t enough footage to cover the whole voiceover (38 s). "
                        "Shorten the script or import more footage.")},
        // Lengths only a hand-edited project holds: NaN or below 0 leaves nothing to fit, and
        // one past a day counts as a day.
        {std::numeric_limits<double>::quiet_NaN(), {30, 30}, 30, std::nullopt},
        {-5, {30, 30}, 30, std::nullopt},
        {std::numeric_limits<double>::infinity(), {30, 30}, 30, dayNotCovered},
        {1e300, {30, 30}, 30, dayNotCovered},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.voiceSeconds);
        StudioProject project = sampleProject(each.clips);
        // Rows that must change nothing expect this same 30 afterwards.
        project.timeline.targetDuration = 30;
        project.voiceover.audioFile = QStringLiteral("voiceover-1.wav");
        project.voiceover.duration = each.voiceSeconds;
        auto studio = open(project);
        studio->fitVideoToVoiceover();
        EXPECT_EQ(studio->project().timeline.targetDuration, each.target);
        EXPECT_EQ(studio->errorMessage(), each.message);
    }
}

TEST_F(VoiceoverRoadTest, ListeningNeverFailsWithoutASoundDeviceOrWithABadFile) {
    StudioProject project = sampleProject();
    ASSERT_TRUE(QDir().mkpath(audioFolder(project)));
    // One file that plays, one that does not exist and one that exists but holds no sound.
    const QString names[] = {QStringLiteral("speech.wav"), QStringLiteral("missing.wav"),
                             QStringLiteral("not-audio.wav")};
    QFile speech(QDir(audioFolder(project)).filePath(names[0]));
    ASSERT_TRUE(speech.open(QIODevice::WriteOnly));
    speech.write(spokenAudio());
    speech.close();
    QFile garbage(QDir(audioFolder(project)).filePath(names[2]));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("not audio at all");
    garbage.close();

    auto studio = open(project);
    studio->playVoicePreview(); // no voiceover: nothing at all
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        StudioProject withFile = studio->project();
        withFile.voiceover.audioFile = name;
        // Swaps the project inside the open studio, so the same player goes from one file to the
        // next, including from a good one to a bad one.
        studio->setProject(withFile);
        studio->playVoicePreview();
        studio->playVoicePreview(); // again from the start
        EXPECT_FALSE(studio->errorMessage());
    }
}

TEST_F(VoiceoverRoadTest, OffersTheVoicesOfTheChosenSource) {
    StudioProject project = sampleProject();
    project.voiceover.languageCode = QStringLiteral("en");
    auto studio = open(project);
    QStringList ids;
    for (const VoiceOption& voice : studio->voiceOptions())
        ids.append(voice.id);
    EXPECT_EQ(ids, QStringList{QStringLiteral("en-1")});

    // From here the same studio is asked again after its project and then the stored model change,
    // so the list must be worked out at each call and not kept from opening.
    project.voiceover.providerID = QStringLiteral("openai");
    studio->setProject(project);
    EXPECT_EQ(studio->voiceOptions(), realtimeVoices()) << "listing OpenAI's voices needs no key";
    env.preferences->setValue(PreferenceKey::aiSpeechModel, QStringLiteral("gpt-4o-mini-tts"));
    EXPECT_EQ(studio->voiceOptions(), openAIVoices()) << "the speech endpoint has its own voices";
}

// The note depends on the source, the voice and the model together. "nova" is missing from the
// realtime voices but present at the speech endpoint, so the same choice gets a note with one
// model and none with another. "Cedar" and "cedar" are different rows because the voice ID is
// matched with its case.
TEST_F(VoiceoverRoadTest, SaysWhenTheVoiceModelLacksTheChosenVoice) {
    const QString novaNote = QString::fromUtf8(
        "This voice model has no voice \u201cnova\u201d, so Marin speaks instead.");
    const struct {
        const char* source;
        const char* voice;
        const char* model; // null: none stored
        std::optional<QString> note;
    } cases[] = {
        {"openai", "nova", nullptr, novaNote},
        {"openai", "nova", "gpt-realtime", novaNote},
        {"openai", "nova", "tts-1", std::nullopt},
        {"openai", "Cedar", "tts-1",
         QString::fromUtf8("This voice model has no voice \u201cCedar\u201d, so Marin speaks "
                           "instead.")},
        {"openai", "cedar", nullptr, std::nullopt},
        {"openai", "", nullptr, std::nullopt},
        {"system", "nova", nullptr, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " " + c.voice);
        // Rows share one set of preferences, so a row without a model has to remove what the row
        // before it stored; otherwise "cedar" would be judged against "tts-1" and not against the
        // default model.
        if (c.model)
            env.preferences->setValue(PreferenceKey::aiSpeechModel, QString::fromLatin1(c.model));
        else
            env.preferences->remove(PreferenceKey::aiSpeechModel);
        StudioProject project = sampleProject();
        project.voiceover.providerID = QString::fromLatin1(c.source);
        project.voiceover.voiceID = QString::fromLatin1(c.voice);
        EXPECT_EQ(open(project)->voiceFallbackNote(), c.note);
    }
}

} // namespace
} // namespace tavrin
