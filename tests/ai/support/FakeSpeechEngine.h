#pragma once

#include "ai/speech/SpeechEngine.h"

#include <QList>

#include <functional>

namespace tavrin::testing {

// A speech engine that offers the voices it is given and renders every utterance as the
// same scripted stream of buffers. It keeps delivering after the handler asks it to stop,
// as a synthesiser on another thread may.
class FakeSpeechEngine final : public SpeechEngine {
public:
    struct Chunk {
        QList<qint16> samples; // empty: the end-of-speech buffer
        int sampleRate = kSampleRate;
        int channelCount = 1;
    };
    static constexpr int kSampleRate = 22050;

    QList<Voice> voices;
    QList<Chunk> chunks;
    QList<Utterance> rendered;
    // Called before each buffer is delivered, to look at what the synthesis has written so far.
    std::function<void()> beforeBuffer;

    static Chunk audio(int sampleCount, qint16 value = 1000);
    static Chunk end() { return {}; }

    QList<Voice> installedVoices() override { return voices; }
    void render(const Utterance& utterance, const BufferHandler& onBuffer) override;
};

} // namespace tavrin::testing
