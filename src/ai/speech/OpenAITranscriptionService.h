#pragma once

#include "ai/http/HTTPClient.h"
#include "ai/speech/TranscriptionProvider.h"

#include <QByteArray>
#include <QUrl>

#include <memory>

namespace tavrin {

// Speech to text through OpenAI's audio transcription endpoint: the audio goes up as a
// multipart form, and the reply becomes a transcript, timed by the service's segments or,
// when it gives only text, spread by sentence length over the clip or over each excerpt.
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

    // Only whisper-1 answers with timed segments.
    bool reportsTiming() const override;
    // Sends the excerpts as uploads of their own, a few at once. An excerpt without words
    // is left out; when none had any, throws TranscriptionError noSpeech. Otherwise throws
    // as transcribe does, the first failure ending the other uploads.
    Transcript transcribeExcerpts(const QList<SpeechExcerpt>& excerpts,
                                  const std::optional<QString>& languageCode,
                                  std::stop_token token) const override;

    // Throws AIError malformedResponse or TranscriptionError noSpeech.
    static Transcript makeTranscript(const QByteArray& reply, const QString& model,
                                     const QString& providerID, double duration);

    // The audio of one upload and how the form names it.
    struct AudioUpload {
        QString fileName;
        QString contentType;
        QByteArray bytes;
    };

private:
    // Sends one upload and gives the body of a successful answer.
    QByteArray upload(const AudioUpload& audio, const std::optional<QString>& languageCode,
                      std::stop_token token) const;

    QString providerID_;
    QString apiKey_;
    QString model_;
    std::shared_ptr<HTTPClient> http_;
    QUrl baseURL_;
};

} // namespace tavrin
