#include "ai/support/FakeSpeechEngine.h"

namespace tavrin::testing {

FakeSpeechEngine::Chunk FakeSpeechEngine::audio(int sampleCount, qint16 value) {
    return {QList<qint16>(sampleCount, value)};
}

void FakeSpeechEngine::render(const Utterance& utterance, const BufferHandler& onBuffer) {
    rendered.append(utterance);
    for (const Chunk& chunk : chunks) {
        if (beforeBuffer)
            beforeBuffer();
        onBuffer(
            {chunk.sampleRate, chunk.channelCount,
             std::span<const qint16>(chunk.samples.constData(), size_t(chunk.samples.size()))});
    }
}

} // namespace tavrin::testing
