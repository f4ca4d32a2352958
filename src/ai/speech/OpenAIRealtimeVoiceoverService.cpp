#include "ai/speech/OpenAIRealtimeVoiceoverService.h"

#include "ai/http/RequestURLPolicy.h"
#include "ai/speech/OpenAIVoiceoverService.h"
#include "ai/speech/RealtimeClientEvents.h"
#include "ai/speech/RealtimeSocketURL.h"
#include "ai/speech/RealtimeSpeechSession.h"
#include "ai/speech/SpokenWords.h"
#include "ai/speech/StagedWaveFile.h"
#include "ai/speech/VoiceoverError.h"
#include "ai/speech/VoiceoverScript.h"
#include "ai/vendors/AIError.h"
#include "ai/vendors/APIKeyText.h"
#include "ai/vendors/VendorErrorReply.h"
#include "storage/DiagnosticsLog.h"

#include <QStringList>

#include <utility>

namespace tavrin {
namespace {

// The recommended voices first, then the rest by name.
const QStringList kRealtimeVoiceIDs{
    QStringLiteral("marin"), QStringLiteral("cedar"),  QStringLiteral("alloy"),
    QStringLiteral("ash"),   QStringLiteral("ballad"), QStringLiteral("coral"),
    QStringLiteral("echo"),  QStringLiteral("sage"),   QStringLiteral("shimmer"),
    QStringLiteral("verse"),
};
const QString kRealtimeModelPrefix = QStringLiteral("gpt-realtime");

// The voice model may reword now and then; a voiceover that does is kept, and the log
// says where it parted from the script.
void noteRewording(const QString& transcript, const QString& script) {
    if (transcript.isEmpty())
        return;
    const std::optional<WordDifference> difference = firstWordDifference(transcript, script);
    if (!difference)
        return;
    logInfo(QStringLiteral("OpenAI Realtime voiceover differs from the script at word %1: "
                           "spoken \"%2\", written \"%3\"")
                .arg(QString::number(difference->index + 1), loggable(difference->spoken),
                     loggable(difference->written)));
}

} // namespace

QList<VoiceOption> realtimeVoices() {
    return openAIVoiceOptions(kRealtimeVoiceIDs);
}

OpenAIRealtimeVoiceoverService::OpenAIRealtimeVoiceoverService(
    QString apiKey, QString model, QUrl baseURL, std::chrono::milliseconds stallTimeout)
    : apiKey_(std::move(apiKey)), model_(std::move(model)), baseURL_(std::move(baseURL)),
      stallTimeout_(stallTimeout) {}

bool OpenAIRealtimeVoiceoverService::speaksWithModel(const QString& model) {
    return model.startsWith(kRealtimeModelPrefix);
}

QList<VoiceOption> OpenAIRealtimeVoiceoverService::voices(const QString&) const {
    return realtimeVoices();
}

void OpenAIRealtimeVoiceoverService::synthesize(const QString& script, const QString& voiceID,
                                                const QString& languageCode,
                                                const QString& outputPath,
                                                std::stop_token token) const {
    const QString text = checkedVoiceoverScript(script);
    requireHeaderSafeAPIKey(apiKey_);
    const QUrl url = realtimeSocketURL(baseURL_, model_);
    // As for an HTTP request to an address the rule refuses: nothing is sent.
    if (!isPermittedSocketURL(url))
        throw AIError::server(0);
    const QString voice = kRealtimeVoiceIDs.contains(voiceID) ? voiceID : kOpenAIFallbackVoice;

    StagedWaveFile file(outputPath, kRealtimeSampleRate);
    RealtimeSpeechSession session(
        {url, apiKey_, model_, realtimeevents::sessionUpdate(voice),
         realtimeevents::speakScript(text, languageCode), stallTimeout_},
        [&file](QByteArrayView pcm) { file.appendLittleEndianSamples(pcm); });
    const QString transcript = session.run(std::move(token));
    if (file.sampleCount() == 0)
        throw VoiceoverError(VoiceoverError::Kind::synthesisFailed);
    file.commit();
    noteRewording(transcript, text);
}

} // namespace tavrin
