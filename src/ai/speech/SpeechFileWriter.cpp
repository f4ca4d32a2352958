#include "ai/speech/SpeechFileWriter.h"

#include "ai/speech/VoiceoverError.h"

namespace tavrin {

void SpeechFileWriter::write(const SpeechEngine::Utterance& utterance, const QString& path) {
    engine_.render(utterance, [this, &path](const SpeechEngine::Buffer& buffer) {
        return handle(buffer, path);
    });
    // An engine that stopped without its end-of-speech buffer failed.
    if (!finished_)
        finish(false);
    if (!succeeded_)
        throw VoiceoverError(VoiceoverError::Kind::synthesisFailed);
}

bool SpeechFileWriter::handle(const SpeechEngine::Buffer& buffer, const QString& path) {
    if (finished_)
        return false;
    if (buffer.frameLength() == 0) {
        // The end of speech: a success only when audio came and the file closed cleanly.
        finish(file_ && file_->finish());
        return false;
    }
    if (!file_) {
        file_ = std::make_unique<WaveFileWriter>();
        if (!file_->open(path, buffer.sampleRate, buffer.channelCount)) {
            finish(false);
            return false;
        }
    }
    const bool sameFormat =
        buffer.sampleRate == file_->sampleRate() && buffer.channelCount == file_->channelCount();
    if (!sameFormat || !file_->append(buffer.samples)) {
        finish(false);
        return false;
    }
    return true;
}

void SpeechFileWriter::finish(bool succeeded) {
    finished_ = true;
    succeeded_ = succeeded;
    file_.reset();
}

} // namespace tavrin
