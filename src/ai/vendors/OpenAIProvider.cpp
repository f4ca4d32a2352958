#include "ai/vendors/OpenAIProvider.h"

#include "ai/vendors/AIBaseURLs.h"
#include "ai/vendors/AIError.h"
#include "ai/vendors/AIRequestTimeouts.h"
#include "ai/vendors/CheckOpenAIStatus.h"
#include "ai/vendors/ModelListReply.h"
#include "ai/vendors/VendorJSON.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <utility>

namespace tavrin {
namespace {

const QStringList& chatModelPrefixes() {
    static const QStringList prefixes{QStringLiteral("gpt-"), QStringLiteral("o1"),
                                      QStringLiteral("o3"), QStringLiteral("o4")};
    return prefixes;
}

// Models that cannot answer a chat request with a JSON schema.
const QStringList& exclusionWords() {
    static const QStringList words{
        QStringLiteral("audio"),      QStringLiteral("tts"),    QStringLiteral("transcribe"),
        QStringLiteral("realtime"),   QStringLiteral("image"),  QStringLiteral("embedding"),
        QStringLiteral("whisper"),    QStringLiteral("search"), QStringLiteral("instruct"),
        QStringLiteral("moderation"), QStringLiteral("codex"),  QStringLiteral("computer-use")};
    return words;
}

bool isChatModel(const QString& id) {
    const QString lower = id.toLower();
    const auto hasPrefix = [&lower](const QString& prefix) { return lower.startsWith(prefix); };
    const auto hasWord = [&lower](const QString& word) { return lower.contains(word); };
    return std::any_of(chatModelPrefixes().cbegin(), chatModelPrefixes().cend(), hasPrefix) &&
           std::none_of(exclusionWords().cbegin(), exclusionWords().cend(), hasWord);
}

// The models that think before they answer. Their thinking counts against the output
// budget, and some cannot turn it off, so they are asked to think little.
bool isReasoningModel(const QString& id) {
    const QString lower = id.toLower();
    return lower.startsWith(QStringLiteral("gpt-5")) || lower.startsWith(QStringLiteral("gpt-6")) ||
           (lower.size() > 1 && lower.front() == QLatin1Char('o') && lower.at(1).isDigit());
}

bool isModelOrSnapshot(const QString& lowerID, const QString& model) {
    return lowerID == model || lowerID.startsWith(model + QLatin1Char('-'));
}

// The least reasoning a model accepts. The pro models refuse "low": gpt-5.5-pro takes
// "medium" at the least, gpt-5-pro nothing but its default, and a pro model not named
// here is left at its default too, the one value every model takes.
std::optional<QString> leastReasoningEffort(const QString& id) {
    if (!isReasoningModel(id))
        return std::nullopt;
    const QString lower = id.toLower();
    static const QRegularExpression proModel(QStringLiteral("^gpt-[0-9.]+-pro(?:-|$)"));
    if (!proModel.match(lower).hasMatch())
        return QStringLiteral("low");
    if (isModelOrSnapshot(lower, QStringLiteral("gpt-5.5-pro")))
        return QStringLiteral("medium");
    return std::nullopt;
}

QJsonObject responsesBody(const StructuredRequest& request, const QString& model) {
    QJsonArray content{QJsonObject{{QStringLiteral("type"), QStringLiteral("input_text")},
                                   {QStringLiteral("text"), request.prompt}}};
    for (const QByteArray& image : request.images) {
        content.append(
            QJsonObject{{QStringLiteral("type"), QStringLiteral("input_image")},
                        {QStringLiteral("image_url"), QStringLiteral("data:image/jpeg;base64,") +
                                                          QString::fromLatin1(image.toBase64())},
                        {QStringLiteral("detail"), QStringLiteral("low")}});
    }
    const QJsonObject format{
        {QStringLiteral("type"), QStringLiteral("json_schema")},
        {QStringLiteral("name"), request.schemaName},
        {QStringLiteral("strict"), true},
        {QStringLiteral("schema"), vendorjson::schemaValue(request.schemaJSON)}};
    QJsonObject body{{QStringLiteral("model"), model},
                     {QStringLiteral("instructions"), request.system},
                     {QStringLiteral("input"),
                      QJsonArray{QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                                             {QStringLiteral("content"), content}}}},
                     {QStringLiteral("max_output_tokens"), request.maxOutputTokens},
                     {QStringLiteral("text"), QJsonObject{{QStringLiteral("format"), format}}}};
    if (const std::optional<QString> effort = leastReasoningEffort(model))
        body.insert(QStringLiteral("reasoning"), QJsonObject{{QStringLiteral("effort"), *effort}});
    return body;
}

// The text of every output_text part of every message, joined with nothing between;
// nothing when no such part exists. A refusal anywhere ends the reading.
std::optional<QString> answerText(const QJsonObject& reply) {
    std::optional<QString> answer;
    for (const QJsonObject& item : vendorjson::objectList(reply.value(QStringLiteral("output")))) {
        if (vendorjson::text(item.value(QStringLiteral("type"))) != QStringLiteral("message"))
            continue;
        for (const QJsonObject& part :
             vendorjson::objectList(item.value(QStringLiteral("content")))) {
            const std::optional<QString> type =
                vendorjson::text(part.value(QStringLiteral("type")));
            if (type == QStringLiteral("refusal"))
                throw AIError(AIError::Kind::refused);
            if (type == QStringLiteral("output_text"))
                answer = answer.value_or(QString()) +
                         vendorjson::textOrEmpty(part, QStringLiteral("text"));
        }
    }
    return answer;
}

std::optional<AIUsage> usageOf(const QJsonObject& reply) {
    const QJsonObject usage = reply.value(QStringLiteral("usage")).toObject();
    const std::optional<qint64> input =
        vendorjson::integer(usage.value(QStringLiteral("input_tokens")));
    const std::optional<qint64> output =
        vendorjson::integer(usage.value(QStringLiteral("output_tokens")));
    if (!input || !output)
        return std::nullopt;
    return AIUsage{*input, *output};
}

} // namespace

OpenAIProvider::OpenAIProvider(AIProviderDescriptor descriptor, QString apiKey,
                               std::shared_ptr<HTTPClient> http, QUrl baseURL)
    : VendorAIProvider(std::move(descriptor), std::move(apiKey), std::move(http),
                       std::move(baseURL)) {}

HTTPRequest OpenAIProvider::makeRequest(const QString& method, const QString& path) const {
    HTTPRequest request = newRequest(method, appendingPath(baseURL(), path), kOpenAIRequestTimeout);
    request.setHeader(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + apiKey());
    return request;
}

QList<AIModelInfo> OpenAIProvider::listModels(std::stop_token token) const {
    const HTTPRequest request = makeRequest(QStringLiteral("GET"), QStringLiteral("models"));
    const HTTPResponse response = send(request, token);
    checkOpenAIStatus(response, std::nullopt);

    QList<ModelListEntry> models =
        decodeModelList(response.body, QStringLiteral("created"), [](const QJsonValue& created) {
            return vendorjson::integer(created).has_value();
        });
    models.removeIf([](const ModelListEntry& model) { return !isChatModel(model.id); });
    // Newest first; a model without a creation time counts as 0; ties keep the reply's order.
    const auto created = [](const ModelListEntry& model) {
        return vendorjson::integer(model.optionalMember).value_or(0);
    };
    std::stable_sort(models.begin(), models.end(),
                     [&created](const ModelListEntry& a, const ModelListEntry& b) {
                         return created(a) > created(b);
                     });
    QList<AIModelInfo> infos;
    for (const ModelListEntry& model : models)
        infos.append({model.id, model.id});
    return infos;
}

StructuredResponse OpenAIProvider::sendStructuredRequest(const StructuredRequest& request,
                                                         const QString& model,
                                                         std::stop_token token) const {
    HTTPRequest httpRequest = makeRequest(QStringLiteral("POST"), QStringLiteral("responses"));
    httpRequest.body = vendorjson::compact(responsesBody(request, model));
    httpRequest.setHeader(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    const HTTPResponse response = send(httpRequest, token);
    checkOpenAIStatus(response, model);
    return parseResponsesReply(response.body, model);
}

StructuredResponse OpenAIProvider::parseResponsesReply(const QByteArray& body,
                                                       const QString& model) {
    const std::optional<QJsonObject> reply = vendorjson::objectFrom(body);
    if (!reply)
        throw AIError(AIError::Kind::malformedResponse);
    if (vendorjson::text(reply->value(QStringLiteral("status"))) == QStringLiteral("incomplete"))
        throw AIError(AIError::Kind::truncated);
    const std::optional<QString> answer = answerText(*reply);
    if (!answer || answer->isEmpty())
        throw AIError(AIError::Kind::malformedResponse);
    return {answer->toUtf8(), usageOf(*reply),
            vendorjson::text(reply->value(QStringLiteral("model"))).value_or(model)};
}

} // namespace tavrin
