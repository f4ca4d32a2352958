#pragma once

#include "ai/speech/VoiceoverProvider.h"

#include <QUrl>

#include <chrono>

namespace tavrin {

// The voiceover through OpenAI's Realtime API: the script is read aloud by a realtime voice
// model over a WebSocket, and its audio is written as a WAV file that replaces the output
// file in one step.
class OpenAIRealtimeVoiceoverService final : public VoiceoverProvider {
public:
    // Without a message for this long, the connection counts as lost.
    static constexpr std::chrono::milliseconds kDefaultStallTimeout{180'000};

    OpenAIRealtimeVoiceoverService(QString apiKey, QString model, QUrl baseURL,
                                   std::chrono::milliseconds stallTimeout = kDefaultStallTimeout);

    QString id() const override { return QStringLiteral("openai"); }
    QString name() const override { return QStringLiteral("OpenAI voice"); }
    bool isSynthetic() const override { return true; }
    bool requiresInternet() const override { return true; }
    QString fileExtension() const override { return QStringLiteral("wav"); }
    const QString& model() const { return model_; }

    // The realtime voices, the same for every language.
    QList<VoiceOption> voices(const QString& languageCode) const override;
    // A voice the model does not have is spoken with marin. Throws VoiceoverError, AIError,
    // Cancelled, and FileOperationError when the file cannot be written; a failure leaves
    // the file at outputPath as it was. Blocks, serving its own event loop.
    void synthesize(const QString& script, const QString& voiceID, const QString& languageCode,
                    const QString& outputPath, std::stop_token token) const override;

    // Models whose id starts with "gpt-realtime" speak through this service.
    static bool speaksWithModel(const QString& model);

private:
    QString apiKey_;
    QString model_;
    QUrl baseURL_;
    std::chrono::milliseconds stallTimeout_;
};

// The realtime model's voices, in the order they are offered.
QList<VoiceOption> realtimeVoices();

} // namespace tavrin
