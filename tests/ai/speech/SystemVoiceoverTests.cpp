#include "ai/speech/SystemVoiceoverService.h"
#include "ai/speech/VoiceoverError.h"
#include "ai/support/FakeSpeechEngine.h"
#include "ai/support/WaveFileInfo.h"
#include "model/support/ThrownErrorKind.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using testing::thrownErrorKind;

using testing::FakeSpeechEngine;
using testing::WaveFileInfo;
using Quality = SpeechEngine::VoiceQuality;

SpeechEngine::Voice voice(const char* identifier, const char* name, const char* language,
                          Quality quality = Quality::standard) {
    return {QString::fromUtf8(identifier), QString::fromUtf8(name), QString::fromUtf8(language),
            quality};
}

QStringList idsOf(const QList<VoiceOption>& options) {
    QStringList ids;
    for (const VoiceOption& option : options)
        ids.append(option.id);
    return ids;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(SystemVoicesTest, KeepsVoicesOfTheLanguageOrderedByQualityThenName) {
    FakeSpeechEngine engine;
    engine.voices = {
        voice("de", "Anna", "de-DE", Quality::premium),
        voice("us", "Samantha", "en-US"),
        voice("tl", "Rosa", "tl-PH", Quality::enhanced),
        voice("fi", "Satu", "fi-FI"),
        voice("gb", "Daniel", "EN-GB", Quality::premium),
        voice("fil", "Angelo", "fil-PH"),
        voice("us2", "Samantha", "en-US"),
        voice("au", "Zoe", "en-AU", Quality::enhanced),
    };
    SystemVoiceoverService service(std::make_shared<FakeSpeechEngine>(engine));

    // Filipino, Tagalog and English together, by quality then name; equal voices keep
    // the engine's order.
    const QStringList mixed{QStringLiteral("gb"),  QStringLiteral("tl"), QStringLiteral("au"),
                            QStringLiteral("fil"), QStringLiteral("us"), QStringLiteral("us2")};
    for (const char* code : {"fil", "taglish", "", "de"})
        EXPECT_EQ(idsOf(service.voices(QString::fromUtf8(code))), mixed) << code;
    EXPECT_EQ(idsOf(service.voices(QStringLiteral("en"))),
              (QStringList{QStringLiteral("gb"), QStringLiteral("au"), QStringLiteral("us"),
                           QStringLiteral("us2")}));

    const VoiceOption first = service.voices(QStringLiteral("en")).first();
    EXPECT_EQ(first.name, QStringLiteral("Daniel"));
    EXPECT_EQ(first.detail, QStringLiteral("EN-GB · on this computer"));
}

TEST(SystemVoicesTest, NamesCompareByCodePoint) {
    FakeSpeechEngine engine;
    engine.voices = {voice("b", "b", "en"), voice("z", "Z", "en"), voice("e", "\xC3\x89mile", "en"),
                     voice("a", "a", "en")};
    EXPECT_EQ(idsOf(systemVoices(engine, QStringLiteral("en"))),
              (QStringList{QStringLiteral("z"), QStringLiteral("a"), QStringLiteral("b"),
                           QStringLiteral("e")}));
}

class SystemVoiceoverTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine->voices = {voice("english", "Alex", "en-US"), voice("german", "Anna", "de-DE")};
        engine->chunks = {FakeSpeechEngine::audio(300, 1200), FakeSpeechEngine::audio(100, -7),
                          FakeSpeechEngine::end()};
    }

    void synthesize(const QString& script, const QString& voiceID = QStringLiteral("english"),
                    const QString& language = QStringLiteral("en")) {
        service.synthesize(script, voiceID, language, output, {});
    }

    QStringList folderEntries() const {
        return QDir(folder.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir folder;
    QString output = folder.filePath(QStringLiteral("voiceover-1.wav"));
    std::shared_ptr<FakeSpeechEngine> engine = std::make_shared<FakeSpeechEngine>();
    SystemVoiceoverService service{engine};
};

TEST_F(SystemVoiceoverTest, DescribesItself) {
    EXPECT_EQ(service.id(), QStringLiteral("system"));
    EXPECT_EQ(service.name(), QStringLiteral("System voice (offline)"));
    EXPECT_TRUE(service.isSynthetic());
    EXPECT_FALSE(service.requiresInternet());
    EXPECT_EQ(service.fileExtension(), QStringLiteral("wav"));
}

TEST_F(SystemVoiceoverTest, WritesTheBuffersUpToTheEndOfSpeech) {
    engine->chunks.append(FakeSpeechEngine::audio(500)); // after the end: ignored
    writeFile(output, QByteArray(5000, 'x'));

    synthesize(QStringLiteral("  \n Hello there.\t\n"));

    ASSERT_EQ(engine->rendered.size(), 1);
    EXPECT_EQ(engine->rendered.first().text, QStringLiteral("Hello there."));
    EXPECT_EQ(engine->rendered.first().voiceIdentifier, QStringLiteral("english"));
    const std::optional<WaveFileInfo> wave = WaveFileInfo::read(output);
    ASSERT_TRUE(wave);
    EXPECT_EQ(wave->sampleRate, FakeSpeechEngine::kSampleRate);
    EXPECT_EQ(wave->channelCount, 1);
    EXPECT_EQ(wave->bitsPerSample, 16);
    EXPECT_EQ(wave->dataSize, 800u);
    EXPECT_EQ(wave->riffSize, 836u);
    EXPECT_EQ(wave->fileSize, 844) << "the old, longer file was replaced";
    EXPECT_EQ(wave->data.left(4), QByteArray::fromHex("b004b004"));
    EXPECT_EQ(wave->data.right(2), QByteArray::fromHex("f9ff"));
}

TEST_F(SystemVoiceoverTest, SpeaksIntoAHiddenFileMovedIntoPlaceWhenComplete) {
    QList<QStringList> whileSpeaking;
    engine->beforeBuffer = [&] { whileSpeaking.append(folderEntries()); };

    synthesize(QStringLiteral("Hello there."));

    // A process killed meanwhile leaves only the hidden file, which the voiceover's name
    // never stands for.
    ASSERT_EQ(whileSpeaking.size(), 3);
    for (const QStringList& entries : whileSpeaking) {
        ASSERT_EQ(entries.size(), 1);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\.voiceover-1-[A-Za-z0-9]{6}\\.part$"))
                        .match(entries.first())
                        .hasMatch())
            << entries.first().toStdString();
    }
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("voiceover-1.wav")});
    EXPECT_TRUE(WaveFileInfo::read(output));
}

TEST_F(SystemVoiceoverTest, KeepsTheBuffersOwnFormat) {
    engine->chunks = {{{1, 2, 3, 4}, 48000, 2}, FakeSpeechEngine::end()};
    synthesize(QStringLiteral("Stereo."));
    const std::optional<WaveFileInfo> wave = WaveFileInfo::read(output);
    ASSERT_TRUE(wave);
    EXPECT_EQ(wave->sampleRate, 48000);
    EXPECT_EQ(wave->channelCount, 2);
    EXPECT_EQ(wave->dataSize, 8u);
}

struct FailingStream {
    const char* name;
    QList<FakeSpeechEngine::Chunk> chunks;
};

TEST_F(SystemVoiceoverTest, FailsWhenTheStreamGivesNoCompleteAudio) {
    const QList<FailingStream> streams{
        {"only the end marker", {FakeSpeechEngine::end(), FakeSpeechEngine::audio(100)}},
        {"nothing at all", {}},
        {"no end marker", {FakeSpeechEngine::audio(100)}},
        {"format changes",
         {FakeSpeechEngine::audio(100), {{1, 2}, 16000, 1}, FakeSpeechEngine::end()}},
        {"an empty stereo frame is the end", {{{5}, 22050, 2}}},
    };
    for (const FailingStream& stream : streams) {
        SCOPED_TRACE(stream.name);
        writeFile(output, "old voiceover");
        engine->chunks = stream.chunks;
        EXPECT_EQ(thrownErrorKind<VoiceoverError>([&] { synthesize(QStringLiteral("Hello.")); }),
                  VoiceoverError::Kind::synthesisFailed);
        EXPECT_EQ(contentsOf(output), QByteArray("old voiceover"));
        EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("voiceover-1.wav")})
            << "nothing of the failed synthesis is left";
    }
}

TEST_F(SystemVoiceoverTest, FailsWhenTheFileCannotBeCreated) {
    // A path whose parent is a file: cannot be created even as root.
    writeFile(folder.filePath(QStringLiteral("plain")), "x");
    output = folder.filePath(QStringLiteral("plain/voiceover.wav"));
    EXPECT_EQ(thrownErrorKind<VoiceoverError>([&] { synthesize(QStringLiteral("Hello.")); }),
              VoiceoverError::Kind::synthesisFailed);
}

TEST_F(SystemVoiceoverTest, AStaleVoiceFallsBackToTheBestVoiceOfTheLanguage) {
    engine->voices.append(voice("premium", "Zed", "en-GB", Quality::premium));
    synthesize(QStringLiteral("Hi."), QStringLiteral("removed-voice"));
    synthesize(QStringLiteral("Hi."), QString());
    // A voice that is installed is used whatever the language.
    synthesize(QStringLiteral("Hi."), QStringLiteral("german"));
    ASSERT_EQ(engine->rendered.size(), 3);
    EXPECT_EQ(engine->rendered[0].voiceIdentifier, QStringLiteral("premium"));
    EXPECT_EQ(engine->rendered[1].voiceIdentifier, QStringLiteral("premium"));
    EXPECT_EQ(engine->rendered[2].voiceIdentifier, QStringLiteral("german"));
}

TEST_F(SystemVoiceoverTest, RefusesBeforeTouchingTheFile) {
    writeFile(output, "old voiceover");
    EXPECT_EQ(thrownErrorKind<VoiceoverError>([&] { synthesize(QStringLiteral(" \n\t \r\n")); }),
              VoiceoverError::Kind::emptyScript);

    engine->voices = {voice("german", "Anna", "de-DE")};
    EXPECT_EQ(thrownErrorKind<VoiceoverError>(
                  [&] { synthesize(QStringLiteral("Hi."), QStringLiteral("gone")); }),
              VoiceoverError::Kind::noVoices);

    EXPECT_TRUE(engine->rendered.isEmpty());
    EXPECT_EQ(contentsOf(output), QByteArray("old voiceover"));
}

TEST(VoiceoverErrorTest, SaysEachFailureInItsOwnWords) {
    using Kind = VoiceoverError::Kind;
    EXPECT_EQ(VoiceoverError(Kind::emptyScript).message(),
              QStringLiteral("Write or generate a script before creating a voiceover."));
    EXPECT_EQ(
        VoiceoverError(Kind::scriptTooLong).message(),
        QStringLiteral("This script is too long for one voiceover. Shorten it and try again."));
    EXPECT_EQ(VoiceoverError(Kind::synthesisFailed).message(),
              QString::fromUtf8("The voiceover couldn\u2019t be created. Try again."));
    EXPECT_EQ(VoiceoverError(Kind::noVoices).message(),
              QStringLiteral("No suitable voice is installed on this computer."));
    EXPECT_EQ(VoiceoverError::modelRetired(QStringLiteral("tts-1")).message(),
              QString::fromUtf8("OpenAI no longer offers the voiceover model \u201ctts-1\u201d. "
                                "Clear the Voiceover model field in Settings \u203a AI Providers "
                                "\u203a Speech models to use the current one."));
    EXPECT_NE(VoiceoverError::modelRetired(QStringLiteral("tts-1")),
              VoiceoverError::modelRetired(QStringLiteral("tts-1-hd")));
    EXPECT_EQ(VoiceoverError(Kind::connectionLost).message(),
              QStringLiteral("The connection to OpenAI closed before the voiceover was finished. "
                             "Create the voiceover again, or choose System voice (offline) as "
                             "its source."));
    EXPECT_EQ(VoiceoverError(Kind::noAnswer).message(),
              QStringLiteral("OpenAI stopped answering before the voiceover was finished. Try "
                             "again in a few minutes, or choose System voice (offline) as its "
                             "source."));
    EXPECT_EQ(VoiceoverError(Kind::accountLimitReached).message(),
              QStringLiteral("OpenAI refused the voiceover because your account reached a limit "
                             "on requests or on spending. Check the usage and billing of your "
                             "OpenAI account, then create the voiceover again."));
}

} // namespace
} // namespace tavrin
