#pragma once

#include "ai/http/HTTPClient.h"
#include "ai/speech/TranscriptionProvider.h"

#include <QByteArray>
#include <QUrl>

#include <memory>

namespace tavrin {

// Speech to text through OpenAI's audio transcription endpoint: the audio file goes up as
// a multipart form, and the reply becomes a transcript, timed by the service's segments
// or, when it gives only text, spread over the clip by sentence length.
class OpenAITranscriptionService final : public TranscriptionProvider {
public:
    // The largest audio file the service takes in one request.
    static constexpr qint64 kMaxAudioBytes = 25'000'000;

    OpenAITranscriptionService(QString providerID, QString apiKey, QString model,
                               std::shared_ptr<HTTPClient> http, QUrl baseURL);

    QString providerID() const override { return providerID_; }
    const QString& model() const { return model_; }

    // Throws TranscriptionError (tooLarge, noSpeech), FileOperationError when the audio cannot
    // be read, AIError, and Cancelled.
    Transcript transcribe(const QString& audioPath, const std::optional<QString>& languageCode,
                          double duration, std::stop_token token) const override;

    // Throws AIError malformedResponse or TranscriptionError noSpeech.
    static Transcript makeTranscript(const QByteArray& reply, const QString& model,
                                     const QString& providerID, double duration);

private:
    QString providerID_;
    QString apiKey_;
    QString model_;
    std::shared_ptr<HTTPClient> http_;
    QUrl baseURL_;
};

} // namespace tavrin
