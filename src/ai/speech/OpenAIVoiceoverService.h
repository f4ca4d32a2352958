#pragma once

#include "ai/http/HTTPClient.h"
#include "ai/speech/VoiceoverProvider.h"

#include <QStringList>
#include <QUrl>

#include <memory>

namespace tavrin {

// The voiceover through OpenAI's speech endpoint: the script goes up as text, and the MP3
// that comes back replaces the output file in one step.
class OpenAIVoiceoverService final : public VoiceoverProvider {
public:
    // A reply of this many bytes or fewer holds no audio.
    static constexpr qsizetype kMaxEmptyReplyBytes = 256;

    OpenAIVoiceoverService(QString apiKey, QString model, std::shared_ptr<HTTPClient> http,
                           QUrl baseURL);

    QString id() const override { return QStringLiteral("openai"); }
    QString name() const override { return QStringLiteral("OpenAI voice"); }
    bool isSynthetic() const override { return true; }
    bool requiresInternet() const override { return true; }
    QString fileExtension() const override { return QStringLiteral("mp3"); }
    const QString& model() const { return model_; }

    // The same voices for every language.
    QList<VoiceOption> voices(const QString& languageCode) const override;
    // Throws VoiceoverError, AIError, Cancelled, and FileOperationError when the file cannot
    // be written; a failure leaves the file at outputPath as it was. A model OpenAI has
    // retired is VoiceoverError modelRetired.
    void synthesize(const QString& script, const QString& voiceID, const QString& languageCode,
                    const QString& outputPath, std::stop_token token) const override;

private:
    QString apiKey_;
    QString model_;
    std::shared_ptr<HTTPClient> http_;
    QUrl baseURL_;
};

// OpenAI's speech voices, in the order they are offered.
QList<VoiceOption> openAIVoices();
// What an OpenAI voice the model does not have is spoken with.
inline const QString kOpenAIFallbackVoice = QStringLiteral("marin");
// The offered voices with these ids, in the same form.
QList<VoiceOption> openAIVoiceOptions(const QStringList& ids);

// The language named in the speech instructions: "fil", "en" or "taglish"; English for
// any other code.
QString languageDisplayName(const QString& code);
// How the voice is asked to sound: the language and the tone of a product review.
QString speakingInstructions(const QString& languageCode);

} // namespace tavrin
