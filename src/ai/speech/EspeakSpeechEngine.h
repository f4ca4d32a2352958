#pragma once

#include "ai/speech/SpeechEngine.h"

#include <future>

namespace tavrin {

// The system voice on the espeak-ng library. espeak-ng keeps global state, so every call
// into it holds one process-wide lock, for a whole synthesis when it speaks; the library is
// initialised on first use and shut down when the process ends. The voices are read once,
// on a thread of their own, before any synthesis can take the lock, and kept: listing them
// never waits for a synthesis.
class EspeakSpeechEngine final : public SpeechEngine {
public:
    // Starts reading the voices.
    EspeakSpeechEngine();
    // Waits for the reading to end.
    ~EspeakSpeechEngine() override;
    EspeakSpeechEngine(const EspeakSpeechEngine&) = delete;
    EspeakSpeechEngine& operator=(const EspeakSpeechEngine&) = delete;

    // espeak's own voices plus the MBROLA ones whose program and voice data are present;
    // variants are not voices of their own. Voices installed later count from the next start.
    QList<Voice> installedVoices() override;
    void render(const Utterance& utterance, const BufferHandler& onBuffer) override;

    // What one synthesis callback carries. espeak-ng may call back with no samples in the
    // middle of speech; only a missing sample pointer marks the end.
    enum class CallbackKind { audio, nothing, end };
    static CallbackKind callbackKind(const short* samples, int sampleCount);

private:
    std::shared_future<QList<Voice>> voices_;
};

} // namespace tavrin
