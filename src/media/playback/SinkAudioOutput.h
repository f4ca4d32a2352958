#pragma once

#include "media/playback/AudioOutput.h"
#include "media/playback/SoundStream.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QObject>

#include <cstdint>
#include <memory>

namespace tavrin {

// Sound through Qt Multimedia's QAudioSink on one device. The sink is made only once the
// stream holds enough sound to start, so the clock starts with the sound.
class SinkAudioOutput final : public QObject, public AudioOutput {
    Q_OBJECT
public:
    explicit SinkAudioOutput(const QAudioDevice& device, QObject* parent = nullptr);
    ~SinkAudioOutput() override;

    bool hasDevice() const override { return true; }
    void start(std::shared_ptr<SoundSource> source, double seconds) override;
    void stop() override;
    std::optional<double> playedSeconds() const override;

private:
    void startSink(std::uint64_t generation);
    void sinkStateChanged(QAudio::State state);

    QAudioDevice device_;
    QAudioFormat format_;
    SoundStream::Encoding encoding_ = SoundStream::Encoding::float32;
    std::uint64_t generation_ = 0;
    bool finished_ = false;
    std::unique_ptr<SoundStream> stream_;
    std::unique_ptr<QAudioSink> sink_;
};

} // namespace tavrin
