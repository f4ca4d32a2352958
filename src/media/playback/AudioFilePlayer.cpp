#include "media/playback/AudioFilePlayer.h"

namespace tavrin {

AudioFilePlayer::AudioFilePlayer(const QString& path, std::unique_ptr<AudioOutput> output)
    : source_(std::make_shared<AudioFileSoundSource>(path)), output_(std::move(output)) {}

AudioFilePlayer::AudioFilePlayer(const QString& path) : AudioFilePlayer(path, makeAudioOutput()) {}

AudioFilePlayer::~AudioFilePlayer() {
    stop();
}

void AudioFilePlayer::play() {
    // Starting replaces the stream, and stopping the old one joins its reader first, so the
    // source is never read by two threads.
    if (output_->hasDevice())
        output_->start(source_, 0);
}

void AudioFilePlayer::stop() {
    output_->stop();
}

} // namespace tavrin
