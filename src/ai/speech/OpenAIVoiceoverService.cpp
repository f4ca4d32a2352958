#include "ai/speech/OpenAIVoiceoverService.h"

#include "ai/speech/OpenAIAudioRequest.h"
#include "ai/speech/RetiredSpeechModels.h"
#include "ai/speech/VoiceoverError.h"
#include "ai/speech/VoiceoverScript.h"
#include "ai/vendors/AIError.h"
#include "ai/vendors/AIRequestTimeouts.h"
#include "ai/vendors/CheckOpenAIStatus.h"
#include "ai/vendors/SendRequest.h"
#include "ai/vendors/VendorJSON.h"
#include "storage/AtomicFileWriter.h"
#include "storage/DiagnosticsLog.h"
#include "storage/FileOperationError.h"

#include <QJsonObject>
#include <QStringList>

#include <utility>

namespace tavrin {
namespace {

const QStringList kVoiceIDs{
    QStringLiteral("marin"), QStringLiteral("cedar"),  QStringLiteral("alloy"),
    QStringLiteral("ash"),   QStringLiteral("ballad"), QStringLiteral("coral"),
    QStringLiteral("echo"),  QStringLiteral("fable"),  QStringLiteral("nova"),
    QStringLiteral("onyx"),  QStringLiteral("sage"),   QStringLiteral("shimmer"),
    QStringLiteral("verse"),
};
constexpr int kNotFound = 404;
// These older models take no speaking instructions.
const QString kModelsWithoutInstructions = QStringLiteral("tts-1");

// The speech request for a script already trimmed and checked.
QJsonObject speechBody(const QString& model, const QString& script, const QString& voiceID,
                       const QString& languageCode) {
    QJsonObject body{
        {QStringLiteral("model"), model},
        {QStringLiteral("input"), script},
        {QStringLiteral("voice"), kVoiceIDs.contains(voiceID) ? voiceID : kOpenAIFallbackVoice},
        {QStringLiteral("response_format"), QStringLiteral("mp3")},
    };
    if (!model.startsWith(kModelsWithoutInstructions)) {
        body.insert(QStringLiteral("instructions"), speakingInstructions(languageCode));
    }
    return body;
}

// A model OpenAI has shut down is answered as not found; the way out is the default model,
// which the user gets back by clearing the field. The retired realtime and audio models never
// spoke here, so any 404 for one of them means the same.
void checkSpeechStatus(const HTTPResponse& response, const QString& model) {
    if (isOpenAIModelNotFound(response))
        throw VoiceoverError::modelRetired(model);
    try {
        checkOpenAIStatus(response, model);
    } catch (const AIError& error) {
        if (response.status == kNotFound && error.kind() == AIError::Kind::modelUnavailable &&
            isRetiredVoiceModel(model))
            throw VoiceoverError::modelRetired(model);
        throw;
    }
}

} // namespace

QList<VoiceOption> openAIVoices() {
    return openAIVoiceOptions(kVoiceIDs);
}

QList<VoiceOption> openAIVoiceOptions(const QStringList& ids) {
    QList<VoiceOption> voices;
    for (const QString& id : ids) {
        const QString name = id.left(1).toUpper() + id.mid(1);
        voices.append({id, name, QStringLiteral("OpenAI · tuned for English")});
    }
    return voices;
}

QString languageDisplayName(const QString& code) {
    if (code == QStringLiteral("fil"))
        return QStringLiteral("Filipino / Tagalog");
    if (code == QStringLiteral("taglish"))
        return QStringLiteral("Taglish (mixed)");
    return QStringLiteral("English");
}

QString speakingInstructions(const QString& languageCode) {
    return QStringLiteral("Speak in natural ") + languageDisplayName(languageCode) +
           QStringLiteral(", in a warm, friendly product-review tone.");
}

OpenAIVoiceoverService::OpenAIVoiceoverService(QString apiKey, QString model,
                                               std::shared_ptr<HTTPClient> http, QUrl baseURL)
    : apiKey_(std::move(apiKey)), model_(std::move(model)), http_(std::move(http)),
      baseURL_(std::move(baseURL)) {}

QList<VoiceOption> OpenAIVoiceoverService::voices(const QString&) const {
    return openAIVoices();
}

void OpenAIVoiceoverService::synthesize(const QString& script, const QString& voiceID,
                                        const QString& languageCode, const QString& outputPath,
                                        std::stop_token token) const {
    const QString text = checkedVoiceoverScript(script);
    HTTPRequest request = openAIAudioRequest(apiKey_, baseURL_, QStringLiteral("audio/speech"),
                                             kOpenAISpeechRequestTimeout);
    request.setHeader(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    request.body = vendorjson::compact(speechBody(model_, text, voiceID, languageCode));
    const HTTPResponse response = sendRequest(request, *http_, std::move(token));
    checkSpeechStatus(response, model_);
    if (response.body.size() <= kMaxEmptyReplyBytes)
        throw VoiceoverError(VoiceoverError::Kind::synthesisFailed);
    AtomicFileWriter().write(outputPath, response.body);
}

} // namespace tavrin
