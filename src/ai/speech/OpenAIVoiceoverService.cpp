#include "ai/speech/OpenAIVoiceoverService.h"

#include "ai/analysis/TextSegmentation.h"
#include "ai/speech/OpenAIAudioRequest.h"
#include "ai/speech/VoiceoverError.h"
#include "ai/vendors/AIRequestTimeouts.h"
#include "ai/vendors/CheckOpenAIStatus.h"
#include "ai/vendors/SendRequest.h"
#include "ai/vendors/VendorJSON.h"
#include "storage/FileOperationError.h"

#include <QJsonObject>
#include <QSaveFile>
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
const QString kDefaultVoice = QStringLiteral("marin");
// These older models take no speaking instructions.
const QString kModelsWithoutInstructions = QStringLiteral("tts-1");

void writeAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw FileOperationError(FileOperationError::Kind::writeFile, path, file.errorString());
}

// The speech request for a script already trimmed and checked.
QJsonObject speechBody(const QString& model, const QString& script, const QString& voiceID,
                       const QString& languageCode) {
    QJsonObject body{
        {QStringLiteral("model"), model},
        {QStringLiteral("input"), script},
        {QStringLiteral("voice"), kVoiceIDs.contains(voiceID) ? voiceID : kDefaultVoice},
        {QStringLiteral("response_format"), QStringLiteral("mp3")},
    };
    if (!model.startsWith(kModelsWithoutInstructions)) {
        body.insert(QStringLiteral("instructions"),
                    QStringLiteral("Speak in natural ") + languageDisplayName(languageCode) +
                        QStringLiteral(", in a warm, friendly product-review tone."));
    }
    return body;
}

} // namespace

QList<VoiceOption> openAIVoices() {
    QList<VoiceOption> voices;
    for (const QString& id : kVoiceIDs) {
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
    const QString text = script.trimmed();
    if (text.isEmpty())
        throw VoiceoverError(VoiceoverError::Kind::emptyScript);
    if (graphemeCount(text) > kMaxScriptLength || text.toUcs4().size() > kMaxScriptCodePoints)
        throw VoiceoverError(VoiceoverError::Kind::scriptTooLong);

    HTTPRequest request = openAIAudioRequest(apiKey_, baseURL_, QStringLiteral("audio/speech"),
                                             kOpenAISpeechRequestTimeout);
    request.setHeader(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    request.body = vendorjson::compact(speechBody(model_, text, voiceID, languageCode));
    const HTTPResponse response = sendRequest(request, *http_, std::move(token));
    checkOpenAIStatus(response, model_);
    if (response.body.size() <= kMaxEmptyReplyBytes)
        throw VoiceoverError(VoiceoverError::Kind::synthesisFailed);
    writeAtomically(outputPath, response.body);
}

} // namespace tavrin
