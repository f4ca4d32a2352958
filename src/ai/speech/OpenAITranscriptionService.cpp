#include "ai/speech/OpenAITranscriptionService.h"

#include "ai/analysis/CaptionTiming.h"
#include "ai/http/MultipartFormData.h"
#include "ai/speech/OpenAIAudioRequest.h"
#include "ai/speech/ParallelRun.h"
#include "ai/speech/RetiredSpeechModels.h"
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
#include <vector>

namespace tavrin {
namespace {

const QString kWhisperModel = QStringLiteral("whisper-1");
// OpenAI's file transcription model after whisper-1; it takes its language hints as a list.
const QString kLanguageListModelPrefix = QStringLiteral("gpt-transcribe");
// Excerpts sent at once: enough to hide the round trips, few enough to stay polite.
constexpr int kUploadsInFlight = 3;

// The service's answer, read strictly: an optional member may be missing or null, but one
// of another type, or a segment without its start, end or text, makes the reply unreadable.
// The language list of the newer models is read leniently: an empty or odd list only
// means the service made no guess.
struct TranscriptionReply {
    std::optional<QString> text;
    std::optional<QString> language;
    QList<TranscriptSegment> segments;
};

// The first language code of a "languages" list of {code} objects.
std::optional<QString> firstListedLanguage(const QJsonObject& reply) {
    const QJsonArray languages = reply.value(QStringLiteral("languages")).toArray();
    if (languages.isEmpty())
        return std::nullopt;
    const QJsonValue code = languages.first().toObject().value(QStringLiteral("code"));
    return code.isString() && !code.toString().isEmpty() ? std::optional(code.toString())
                                                         : std::nullopt;
}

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
    if (!reply.language)
        reply.language = firstListedLanguage(object);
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

// Text without timing, its sentences spread over a stretch of time by length.
QList<TranscriptSegment> spreadSentences(const QString& text, double start, double end) {
    QList<TranscriptSegment> segments;
    for (const SentenceSpan& span : sentenceSpans(text, start, end))
        segments.append({span.start, span.end, span.text});
    return segments;
}

TranscriptionReply decodedReply(const QByteArray& body) {
    std::optional<TranscriptionReply> decoded = readReply(body);
    if (!decoded)
        throw AIError(AIError::Kind::malformedResponse);
    return std::move(*decoded);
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

// Each model gets only the fields it takes: whisper-1 its timed segments and one language,
// the gpt-transcribe family plain JSON and a list of languages (never both kinds of hint),
// any other model plain JSON alone.
MultipartFormData uploadForm(const QString& model, const std::optional<QString>& languageCode,
                             const OpenAITranscriptionService::AudioUpload& audio) {
    MultipartFormData form(MultipartFormData::newBoundary());
    form.addField(QStringLiteral("model"), model);
    if (model == kWhisperModel) {
        form.addField(QStringLiteral("response_format"), QStringLiteral("verbose_json"));
        form.addField(QStringLiteral("timestamp_granularities[]"), QStringLiteral("segment"));
        if (languageCode)
            form.addField(QStringLiteral("language"), *languageCode);
    } else {
        form.addField(QStringLiteral("response_format"), QStringLiteral("json"));
        if (languageCode && model.startsWith(kLanguageListModelPrefix))
            form.addField(QStringLiteral("languages[]"), *languageCode);
    }
    form.addFile(QStringLiteral("file"), audio.fileName, audio.contentType, audio.bytes);
    return form;
}

// The model comes from the preferences and becomes a form field, where a line break
// would let it add fields of its own.
void requireFormSafeModel(const QString& model) {
    if (model.contains(QLatin1Char('\r')) || model.contains(QLatin1Char('\n')))
        throw AIError::modelUnavailable(model);
}

// The words of one excerpt, their sentences spread over the excerpt's own times.
QList<TranscriptSegment> excerptSegments(const TranscriptionReply& reply,
                                         const SpeechExcerpt& excerpt) {
    const QString text = reply.text.value_or(QString()).trimmed();
    return text.isEmpty() ? QList<TranscriptSegment>()
                          : spreadSentences(text, excerpt.start, excerpt.end);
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
    const AudioUpload audio{QStringLiteral("audio.m4a"), QStringLiteral("audio/mp4"),
                            readAudio(audioPath)};
    return makeTranscript(upload(audio, languageCode, std::move(token)), model_, providerID_,
                          duration);
}

bool OpenAITranscriptionService::reportsTiming() const {
    return model_ == kWhisperModel;
}

Transcript
OpenAITranscriptionService::transcribeExcerpts(const QList<SpeechExcerpt>& excerpts,
                                               const std::optional<QString>& languageCode,
                                               std::stop_token token) const {
    std::vector<TranscriptionReply> replies(std::size_t(excerpts.size()));
    const auto transcribeOne = [&](int index, std::stop_token laneToken) {
        const AudioUpload audio{QStringLiteral("audio.wav"), QStringLiteral("audio/wav"),
                                readAudio(excerpts.at(index).audioPath)};
        replies[std::size_t(index)] =
            decodedReply(upload(audio, languageCode, std::move(laneToken)));
    };
    runInParallel(int(excerpts.size()), kUploadsInFlight, transcribeOne, token);

    Transcript transcript;
    transcript.providerID = providerID_;
    transcript.model = model_;
    // Found from the pauses in the sound, not reported by the service.
    transcript.timingIsApproximate = true;
    for (qsizetype i = 0; i < excerpts.size(); ++i) {
        const TranscriptionReply& reply = replies.at(std::size_t(i));
        transcript.segments.append(excerptSegments(reply, excerpts.at(i)));
        if (!transcript.language)
            transcript.language = reply.language;
    }
    if (transcript.segments.isEmpty())
        throw TranscriptionError(TranscriptionError::Kind::noSpeech);
    return transcript;
}

QByteArray OpenAITranscriptionService::upload(const AudioUpload& audio,
                                              const std::optional<QString>& languageCode,
                                              std::stop_token token) const {
    requireFormSafeModel(model_);
    const MultipartFormData form = uploadForm(model_, languageCode, audio);
    HTTPRequest request = openAIAudioRequest(
        apiKey_, baseURL_, QStringLiteral("audio/transcriptions"), kOpenAITranscriptionTimeout);
    request.setHeader(QStringLiteral("Content-Type"), form.contentType());
    request.body = form.body();
    const HTTPResponse response = sendRequest(request, *http_, std::move(token));
    if (isRetiredTranscriptionModel(model_) && isOpenAIModelNotFound(response))
        throw TranscriptionError::modelRetired(model_);
    checkOpenAIStatus(response, model_);
    return response.body;
}

Transcript OpenAITranscriptionService::makeTranscript(const QByteArray& reply, const QString& model,
                                                      const QString& providerID, double duration) {
    const TranscriptionReply decoded = decodedReply(reply);
    Transcript transcript;
    transcript.language = decoded.language;
    transcript.providerID = providerID;
    transcript.model = model;
    if (!decoded.segments.isEmpty()) {
        transcript.segments = usableSegments(decoded.segments);
        if (transcript.segments.isEmpty())
            throw TranscriptionError(TranscriptionError::Kind::noSpeech);
        return transcript;
    }
    const QString text = decoded.text.value_or(QString()).trimmed();
    if (text.isEmpty())
        throw TranscriptionError(TranscriptionError::Kind::noSpeech);
    transcript.segments = spreadSentences(text, 0, duration);
    transcript.timingIsApproximate = true;
    return transcript;
}

} // namespace tavrin
