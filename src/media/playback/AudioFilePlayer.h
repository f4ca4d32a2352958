#pragma once

#include "media/playback/AudioFileSoundSource.h"
#include "media/playback/AudioOutput.h"

#include <QString>

#include <memory>

namespace tavrin {

// Plays one sound file, such as the voiceover, for listening, through the same sound path
// as the preview. Without a sound device it plays nothing. Main thread only.
class AudioFilePlayer {
public:
    // Throws MediaError (cannotOpen) when the file cannot be opened as sound.
    AudioFilePlayer(const QString& path, std::unique_ptr<AudioOutput> output);
    // Uses the default sound device.
    explicit AudioFilePlayer(const QString& path);
    ~AudioFilePlayer();
    AudioFilePlayer(const AudioFilePlayer&) = delete;
    AudioFilePlayer& operator=(const AudioFilePlayer&) = delete;

    // From the start, every time.
    void play();
    void stop();

private:
    std::shared_ptr<AudioFileSoundSource> source_;
    std::unique_ptr<AudioOutput> output_;
};

} // namespace tavrin
