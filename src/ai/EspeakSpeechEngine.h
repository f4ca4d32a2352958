#pragma once

#include "ai/SpeechEngine.h"

namespace tavrin {

// The system voice on the espeak-ng library. espeak-ng keeps global state, so every call
// holds one process-wide lock; the library is initialised on first use and shut down when
// the process ends.
class EspeakSpeechEngine final : public SpeechEngine {
public:
    // espeak's own voices plus the MBROLA ones whose program and voice data are present;
    // variants are not voices of their own.
    QList<Voice> installedVoices() override;
    void render(const Utterance& utterance, const BufferHandler& onBuffer) override;

    // What one synthesis callback carries. espeak-ng may call back with no samples in the
    // middle of speech; only a missing sample pointer marks the end.
    enum class CallbackKind { audio, nothing, end };
    static CallbackKind callbackKind(const short* samples, int sampleCount);
};

} // namespace tavrin
