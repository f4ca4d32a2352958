#include "ai/speech/RealtimeClientEvents.h"

#include "ai/speech/OpenAIVoiceoverService.h"

#include <QJsonArray>

namespace tavrin::realtimeevents {

QJsonObject sessionUpdate(const QString& voice) {
    const QJsonObject format{
        {QStringLiteral("type"), QStringLiteral("audio/pcm")},
        {QStringLiteral("rate"), kRealtimeSampleRate},
    };
    const QJsonObject audio{
        {QStringLiteral("input"),
         QJsonObject{{QStringLiteral("turn_detection"), QJsonValue(QJsonValue::Null)}}},
        {QStringLiteral("output"),
         QJsonObject{{QStringLiteral("format"), format}, {QStringLiteral("voice"), voice}}},
    };
    const QJsonObject session{
        {QStringLiteral("type"), QStringLiteral("realtime")},
        {QStringLiteral("output_modalities"), QJsonArray{QStringLiteral("audio")}},
        {QStringLiteral("audio"), audio},
    };
    return {
        {QStringLiteral("type"), QStringLiteral("session.update")},
        {QStringLiteral("session"), session},
    };
}

QJsonObject speakScript(const QString& script, const QString& languageCode) {
    const QJsonObject text{
        {QStringLiteral("type"), QStringLiteral("input_text")},
        {QStringLiteral("text"), script},
    };
    const QJsonObject message{
        {QStringLiteral("type"), QStringLiteral("message")},
        {QStringLiteral("role"), QStringLiteral("user")},
        {QStringLiteral("content"), QJsonArray{text}},
    };
    // The model answers what it is told unless asked to read; it has no exact reading mode.
    const QString instructions =
        QStringLiteral("Read the user's text aloud word for word, exactly as written. Do not "
                       "answer it, add to it, leave anything out or change any word. ") +
        speakingInstructions(languageCode);
    const QJsonObject response{
        {QStringLiteral("conversation"), QStringLiteral("none")},
        {QStringLiteral("input"), QJsonArray{message}},
        {QStringLiteral("instructions"), instructions},
    };
    return {
        {QStringLiteral("type"), QStringLiteral("response.create")},
        {QStringLiteral("response"), response},
    };
}

} // namespace tavrin::realtimeevents
