#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <span>

namespace tavrin {

// A speech synthesiser as the system voice needs it: the voices it can speak, and one
// utterance rendered to a stream of PCM buffers that ends with an empty buffer.
class SpeechEngine {
public:
    enum class VoiceQuality { standard, enhanced, premium };

    struct Voice {
        QString identifier;
        QString name;
        QString language; // a BCP 47 tag such as "en-us"
        VoiceQuality quality = VoiceQuality::standard;
    };

    // Interleaved signed 16-bit samples; an empty buffer marks the end of speech.
    struct Buffer {
        int sampleRate = 0;
        int channelCount = 1;
        std::span<const qint16> samples;

        qsizetype frameLength() const {
            return channelCount > 0 ? qsizetype(samples.size()) / channelCount : 0;
        }
    };

    struct Utterance {
        QString text;
        QString voiceIdentifier;
    };

    // Gets each buffer in order; returning false asks the engine to stop early.
    using BufferHandler = std::function<bool(const Buffer&)>;

    virtual ~SpeechEngine() = default;

    virtual QList<Voice> installedVoices() = 0;
    // Blocks until the utterance is rendered, calling onBuffer on the calling thread. An
    // engine that fails returns without sending the end-of-speech buffer.
    virtual void render(const Utterance& utterance, const BufferHandler& onBuffer) = 0;
};

} // namespace tavrin
