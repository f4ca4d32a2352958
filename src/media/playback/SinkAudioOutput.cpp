#include "media/playback/SinkAudioOutput.h"

#include "storage/DiagnosticsLog.h"

namespace tavrin {

namespace {
// The device's own buffer: short, so sound starts soon after play and stops soon after
// pause; the stream reads further ahead.
constexpr double kSinkBufferSeconds = 0.1;
constexpr double kMicrosecondsPerSecond = 1e6;

QAudioFormat streamFormat(QAudioFormat::SampleFormat sampleFormat) {
    QAudioFormat format;
    format.setSampleRate(SoundSource::kSampleRate);
    format.setChannelCount(SoundSource::kChannels);
    format.setChannelConfig(QAudioFormat::ChannelConfigStereo);
    format.setSampleFormat(sampleFormat);
    return format;
}
} // namespace

SinkAudioOutput::SinkAudioOutput(const QAudioDevice& device, QObject* parent)
    : QObject(parent), device_(device) {
    format_ = streamFormat(QAudioFormat::Float);
    if (!device_.isFormatSupported(format_)) {
        format_ = streamFormat(QAudioFormat::Int16);
        encoding_ = SoundStream::Encoding::int16;
    }
}

SinkAudioOutput::~SinkAudioOutput() {
    stop();
}

void SinkAudioOutput::start(std::shared_ptr<SoundSource> source, double seconds) {
    stop();
    const std::uint64_t generation = generation_;
    finished_ = false;
    stream_ =
        std::make_unique<SoundStream>(std::move(source), seconds, encoding_, [this, generation] {
            QMetaObject::invokeMethod(
                this, [this, generation] { startSink(generation); }, Qt::QueuedConnection);
        });
    // Unbuffered: a read-ahead buffer of QIODevice would hide where the sound ends.
    stream_->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void SinkAudioOutput::stop() {
    ++generation_; // a stream that primes after this has nothing to start
    if (sink_) {
        sink_->disconnect(this);
        sink_->stop();
        sink_.reset();
    }
    // Joins the feeding thread, so no callback of this stream runs after this point.
    stream_.reset();
    finished_ = false;
}

void SinkAudioOutput::startSink(std::uint64_t generation) {
    if (generation != generation_ || !stream_ || sink_)
        return;
    sink_ = std::make_unique<QAudioSink>(device_, format_);
    sink_->setBufferSize(
        qsizetype(format_.bytesForDuration(qint64(kSinkBufferSeconds * kMicrosecondsPerSecond))));
    connect(sink_.get(), &QAudioSink::stateChanged, this, &SinkAudioOutput::sinkStateChanged);
    sink_->start(stream_.get());
}

void SinkAudioOutput::sinkStateChanged(QAudio::State state) {
    if (!sink_)
        return;
    const bool ended = state == QAudio::IdleState && stream_ && stream_->atEnd();
    const bool failed = state == QAudio::StoppedState && sink_->error() != QAudio::NoError;
    if (failed)
        logError(QStringLiteral("Preview sound device failed (error %1)").arg(int(sink_->error())));
    if (ended || failed)
        finished_ = true;
}

std::optional<double> SinkAudioOutput::playedSeconds() const {
    if (!stream_ || finished_)
        return std::nullopt;
    if (!sink_)
        return 0.0;
    return double(sink_->processedUSecs()) / kMicrosecondsPerSecond;
}

} // namespace tavrin
