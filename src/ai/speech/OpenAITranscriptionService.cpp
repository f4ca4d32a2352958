#include "ai/speech/OpenAITranscriptionService.h"

#include "ai/analysis/CaptionTiming.h"
#include "ai/http/MultipartFormData.h"
#include "ai/speech/OpenAIAudioRequest.h"
#include "ai/speech/TranscriptionError.h"
#include "ai/vendors/AIError.h"
#include "ai/vendors/AIRequestTimeouts.h"
#include "ai/vendors/CheckOpenAIStatus.h"
#include "ai/vendors/SendRequest.h"
#include "storage/FileOperationError.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <utility>

namespace tavrin {
namespace {

const QString kWhisperModel = QStringLiteral("whisper-1");

// The service's answer, read strictly: an optional member may be missing or null, but one
// of another type, or a segment without its start, end or text, makes the reply unreadable.
struct TranscriptionReply {
    std::optional<QString> text;
    std::optional<QString> language;
    QList<TranscriptSegment> segments;
};

bool isAbsent(const QJsonValue& value) {
    return value.isUndefined() || value.isNull();
}

bool readOptionalText(const QJsonObject& object, const QString& key, std::optional<QString>& text) {
    const QJsonValue value = object.value(key);
    if (isAbsent(value))
        return true;
    if (!value.isString())
        return false;
    text = value.toString();
    return true;
}

std::optional<TranscriptSegment> readSegment(const QJsonValue& value) {
    const QJsonObject segment = value.toObject();
    const QJsonValue start = segment.value(QStringLiteral("start"));
    const QJsonValue end = segment.value(QStringLiteral("end"));
    const QJsonValue text = segment.value(QStringLiteral("text"));
    if (!value.isObject() || !start.isDouble() || !end.isDouble() || !text.isString())
        return std::nullopt;
    return TranscriptSegment{start.toDouble(), end.toDouble(), text.toString()};
}

std::optional<TranscriptionReply> readReply(const QByteArray& body) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    TranscriptionReply reply;
    if (!readOptionalText(object, QStringLiteral("text"), reply.text) ||
        !readOptionalText(object, QStringLiteral("language"), reply.language))
        return std::nullopt;
    const QJsonValue segments = object.value(QStringLiteral("segments"));
    if (isAbsent(segments))
        return reply;
    if (!segments.isArray())
        return std::nullopt;
    for (const QJsonValue& value : segments.toArray()) {
        std::optional<TranscriptSegment> segment = readSegment(value);
        if (!segment)
            return std::nullopt;
        reply.segments.append(std::move(*segment));
    }
    return reply;
}

// Timed segments with text; blank and empty stretches are dropped.
QList<TranscriptSegment> usableSegments(const QList<TranscriptSegment>& segments) {
    QList<TranscriptSegment> kept;
    for (const TranscriptSegment& segment : segments) {
        const QString text = segment.text.trimmed();
        if (!text.isEmpty() && segment.end > segment.start)
            kept.append({segment.start, segment.end, text});
    }
    return kept;
}

// Text without timing, its sentences spread over the clip by length.
QList<TranscriptSegment> spreadSentences(const QString& text, double duration) {
    QList<TranscriptSegment> segments;
    for (const SentenceSpan& span : sentenceSpans(text, 0, duration))
        segments.append({span.start, span.end, span.text});
    return segments;
}

QByteArray readAudio(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileOperationError(FileOperationError::Kind::readFile, path, file.errorString());
    // Measured before reading, so an oversized file is never loaded whole.
    if (file.size() > OpenAITranscriptionService::kMaxAudioBytes)
        throw TranscriptionError(TranscriptionError::Kind::tooLarge);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileOperationError(FileOperationError::Kind::readFile, path, file.errorString());
    if (bytes.size() > OpenAITranscriptionService::kMaxAudioBytes)
        throw TranscriptionError(TranscriptionError::Kind::tooLarge);
    return bytes;
}

MultipartFormData uploadForm(const QString& model, const std::optional<QString>& languageCode,
                             const QByteArray& audio) {
    MultipartFormData form(MultipartFormData::newBoundary());
    form.addField(QStringLiteral("model"), model);
    if (model == kWhisperModel) {
        form.addField(QStringLiteral("response_format"), QStringLiteral("verbose_json"));
        form.addField(QStringLiteral("timestamp_granularities[]"), QStringLiteral("segment"));
        if (languageCode)
            form.addField(QStringLiteral("language"), *languageCode);
    } else {
        form.addField(QStringLiteral("response_format"), QStringLiteral("json"));
    }
    form.addFile(QStringLiteral("file"), QStringLiteral("audio.m4a"), QStringLiteral("audio/mp4"),
                 audio);
    return form;
}

} // namespace

OpenAITranscriptionService::OpenAITranscriptionService(QString providerID, QString apiKey,
                                                       QString model,
                                                       std::shared_ptr<HTTPClient> http,
                                                       QUrl baseURL)
    : providerID_(std::move(providerID)), apiKey_(std::move(apiKey)), model_(std::move(model)),
      http_(std::move(http)), baseURL_(std::move(baseURL)) {}

Transcript OpenAITranscriptionService::transcribe(const QString& audioPath,
                                                  const std::optional<QString>& languageCode,
                                                  double duration, std::stop_token token) const {
    const QByteArray audio = readAudio(audioPath);
    // The model comes from the preferences and becomes a form field, where a line break
    // would let it add fields of its own.
    if (model_.contains(QLatin1Char('\r')) || model_.contains(QLatin1Char('\n')))
        throw AIError::modelUnavailable(model_);
    const MultipartFormData form = uploadForm(model_, languageCode, audio);

    HTTPRequest request = openAIAudioRequest(
        apiKey_, baseURL_, QStringLiteral("audio/transcriptions"), kOpenAITranscriptionTimeout);
    request.setHeader(QStringLiteral("Content-Type"), form.contentType());
    request.body = form.body();
    const HTTPResponse response = sendRequest(request, *http_, std::move(token));
    checkOpenAIStatus(response, model_);
    return makeTranscript(response.body, model_, providerID_, duration);
}

Transcript OpenAITranscriptionService::makeTranscript(const QByteArray& reply, const QString& model,
                                                      const QString& providerID, double duration) {
    const std::optional<TranscriptionReply> decoded = readReply(reply);
    if (!decoded)
        throw AIError(AIError::Kind::malformedResponse);
    Transcript transcript;
    transcript.language = decoded->language;
    transcript.providerID = providerID;
    transcript.model = model;
    if (!decoded->segments.isEmpty()) {
        transcript.segments = usableSegments(decoded->segments);
        if (transcript.segments.isEmpty())
            throw TranscriptionError(TranscriptionError::Kind::noSpeech);
        return transcript;
    }
    const QString text = decoded->text.value_or(QString()).trimmed();
    if (text.isEmpty())
        throw TranscriptionError(TranscriptionError::Kind::noSpeech);
    transcript.segments = spreadSentences(text, duration);
    transcript.timingIsApproximate = true;
    return transcript;
}

} // namespace tavrin
