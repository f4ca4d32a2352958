#pragma once

#include "ai/speech/SpeechEngine.h"
#include "ai/speech/WaveFileWriter.h"

#include <QString>

#include <memory>

namespace tavrin {

// Lives for one system-voice synthesis: turns the engine's stream of buffers into one WAV
// file, opened with the first buffer's format and closed at the end-of-speech buffer.
class SpeechFileWriter {
public:
    explicit SpeechFileWriter(SpeechEngine& engine) : engine_(engine) {}

    // Returns when the file is complete. Throws VoiceoverError synthesisFailed when no
    // audio came or the file could not be created or written; the file may then hold what
    // was written before the failure.
    void write(const SpeechEngine::Utterance& utterance, const QString& path);

private:
    // False once finished: the engine may stop.
    bool handle(const SpeechEngine::Buffer& buffer, const QString& path);
    void finish(bool succeeded);

    SpeechEngine& engine_;
    std::unique_ptr<WaveFileWriter> file_;
    bool finished_ = false;
    bool succeeded_ = false;
};

} // namespace tavrin
