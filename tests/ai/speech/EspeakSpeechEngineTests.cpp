/*
 * Exercises the espeak-ng speech engine through its own voices and synthesis, with no fake in
 * between. The tests start from the classification of a single callback, go on to the voice list
 * and its fallback for a language without a voice, then to a listing made while a synthesis runs,
 * and end with a sentence spoken into a wave file by way of SystemVoiceoverService. Each test that
 * needs an engine builds its own.
 */
#include "ai/speech/EspeakSpeechEngine.h"
#include "ai/speech/SystemVoiceoverService.h"
#include "ai/support/WaveFileInfo.h"
#include "media/import/AudioFileDuration.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace tavrin {
namespace {

using testing::WaveFileInfo;
using Kind = EspeakSpeechEngine::CallbackKind;

TEST(EspeakSpeechEngineTest, OnlyAMissingSampleBufferEndsTheSpeech) {
    const short samples[4] = {};
    EXPECT_EQ(EspeakSpeechEngine::callbackKind(samples, 4), Kind::audio);
    // The pointer decides, not the count: a buffer of zero samples carries nothing yet, and taking
    // it for the end would cut off the speech that follows.
    EXPECT_EQ(EspeakSpeechEngine::callbackKind(samples, 0), Kind::nothing);
    EXPECT_EQ(EspeakSpeechEngine::callbackKind(nullptr, 0), Kind::end);
}

TEST(EspeakSpeechEngineTest, OffersTheEnglishVoicesItCanSpeak) {
    EspeakSpeechEngine engine;
    const QList<SpeechEngine::Voice> voices = engine.installedVoices();
    bool hasAmericanEnglish = false;
    for (const SpeechEngine::Voice& voice : voices) {
        EXPECT_FALSE(voice.identifier.startsWith(QStringLiteral("!v/")))
            << "variants are no voices";
        EXPECT_FALSE(voice.language.isEmpty());
        hasAmericanEnglish |= voice.identifier == QStringLiteral("gmw/en-US");
    }
    EXPECT_TRUE(hasAmericanEnglish);

    // espeak-ng has no Filipino or Tagalog voice: those languages are offered English ones.
    const QList<VoiceOption> filipino = systemVoices(engine, QStringLiteral("fil"));
    // Two empty lists would compare equal below, so the fallback has to offer something first.
    ASSERT_FALSE(filipino.isEmpty());
    EXPECT_EQ(filipino, systemVoices(engine, QStringLiteral("en")));
}

QStringList identifiersOf(const QList<SpeechEngine::Voice>& voices) {
    QStringList identifiers;
    for (const SpeechEngine::Voice& voice : voices)
        identifiers.append(voice.identifier);
    return identifiers;
}

TEST(EspeakSpeechEngineTest, ListsItsVoicesAtOnceWhileASynthesisRuns) {
    EspeakSpeechEngine engine;
    const QStringList offered = identifiersOf(engine.installedVoices());
    ASSERT_FALSE(offered.isEmpty());

    // The synthesis holds still at its first buffer until the listing is over.
    std::promise<void> speaking;
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    bool firstBuffer = true;
    std::thread synthesis([&] {
        engine.render(
            {QStringLiteral("A sentence that takes a while to say."), QStringLiteral("gmw/en-US")},
            [&](const SpeechEngine::Buffer&) {
                if (firstBuffer) {
                    firstBuffer = false;
                    // A promise can be set once and throws on a second set_value(), hence the flag
                    // that lets later buffers pass straight through.
                    speaking.set_value();
                    released.wait();
                }
                return false;
            });
    });
    speaking.get_future().wait();

    auto listing = std::async(std::launch::async, [&] { return engine.installedVoices(); });
    // Only a guard against a listing that waits for the synthesis forever; no timing.
    const bool cameBack = listing.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // Release and join come before the ASSERT, which may return early: a std::thread destroyed
    // while still joinable ends the program, and a synthesis still held at its buffer could not be
    // joined.
    release.set_value();
    synthesis.join();
    ASSERT_TRUE(cameBack) << "the listing waited for the synthesis";
    EXPECT_EQ(identifiersOf(listing.get()), offered);
}

TEST(EspeakSpeechEngineTest, SpeaksAShortSentenceIntoAWaveFile) {
    QTemporaryDir folder;
    const QString output = folder.filePath(QStringLiteral("voiceover.wav"));
    SystemVoiceoverService service(std::make_shared<EspeakSpeechEngine>());
    service.synthesize(QStringLiteral("Hello, this is a short test of the system voice."),
                       QStringLiteral("gmw/en-US"), QStringLiteral("en"), output, {});

    const std::optional<WaveFileInfo> wave = WaveFileInfo::read(output);
    ASSERT_TRUE(wave);
    EXPECT_EQ(wave->channelCount, 1);
    EXPECT_EQ(wave->bitsPerSample, 16);
    EXPECT_EQ(wave->sampleRate, 22050);
    // The size stated in the header has to agree with the bytes that really follow it.
    EXPECT_EQ(qint64(wave->dataSize), wave->data.size());
    // Ten words at espeak's default rate of 175 words a minute: about three seconds.
    EXPECT_GT(wave->seconds(), 2.0);
    EXPECT_LT(wave->seconds(), 6.0);
    // The duration the media import reads from the same file has to agree within a millisecond.
    EXPECT_NEAR(audioFileDuration(output), wave->seconds(), 0.001);
}

} // namespace
} // namespace tavrin
