#include "ai/speech/RealtimeFailures.h"

#include "ai/http/HTTPResponse.h"
#include "ai/speech/RetiredSpeechModels.h"
#include "ai/speech/VoiceoverError.h"
#include "ai/vendors/AIError.h"
#include "ai/vendors/CheckOpenAIStatus.h"
#include "ai/vendors/VendorErrorReply.h"
#include "storage/DiagnosticsLog.h"

namespace tavrin::realtimefailures {
namespace {

// The vendor's words for the failures the speech endpoint tells apart by status.
const QString kInvalidKey = QStringLiteral("invalid_api_key");
const QString kRateLimited = QStringLiteral("rate_limit_exceeded");
const QString kModelNotFound = QStringLiteral("model_not_found");
constexpr int kNotFound = 404;
// Close codes from here on are the application's own, not the WebSocket protocol's.
constexpr int kFirstApplicationCloseCode = 3000;

const QString kIncomplete = QStringLiteral("incomplete");
const QString kFailed = QStringLiteral("failed");
const QString kContentFilter = QStringLiteral("content_filter");

QString textMember(const QJsonObject& object, const char* key) {
    return object.value(QLatin1String(key)).toString();
}

// A model out of reach; one OpenAI has retired gets the way back to the current one.
std::exception_ptr modelNotFound(const QString& model) {
    if (isRetiredVoiceModel(model))
        return std::make_exception_ptr(VoiceoverError::modelRetired(model));
    return std::make_exception_ptr(AIError::modelUnavailable(model));
}

// Nothing for a code and type that name none of the failures the statuses tell apart.
std::exception_ptr knownError(const QString& code, const QString& type, const QString& model) {
    const auto either = [&code, &type](const QString& word) {
        return code == word || type == word;
    };
    const auto thrown = [](AIError error) { return std::make_exception_ptr(error); };
    if (either(kInvalidKey))
        return thrown(AIError(AIError::Kind::invalidKey));
    if (isOpenAIRegionUnsupported(code))
        return thrown(AIError(AIError::Kind::regionUnsupported));
    if (isOpenAISpendingExhausted(code, type))
        return thrown(AIError(AIError::Kind::insufficientCredits));
    if (either(kRateLimited))
        return thrown(AIError(AIError::Kind::rateLimited));
    if (either(kModelNotFound))
        return modelNotFound(model);
    return nullptr;
}

std::exception_ptr errorForCode(const QString& code, const QString& type, const QString& model) {
    if (std::exception_ptr known = knownError(code, type, model))
        return known;
    return std::make_exception_ptr(AIError::server(0));
}

} // namespace

std::exception_ptr fromErrorEvent(const QJsonObject& event, const QString& model) {
    const QJsonObject error = event.value(QLatin1String("error")).toObject();
    const QString code = textMember(error, "code");
    const QString type = textMember(error, "type");
    logError(QStringLiteral("OpenAI Realtime error code=%1 type=%2")
                 .arg(loggable(code), loggable(type)));
    return errorForCode(code, type, model);
}

std::exception_ptr fromUnfinishedResponse(const QJsonObject& response, const QString& model) {
    const QString status = textMember(response, "status");
    const QJsonObject details = response.value(QLatin1String("status_details")).toObject();
    const QString reason = textMember(details, "reason");
    const QJsonObject error = details.value(QLatin1String("error")).toObject();
    const QString code = textMember(error, "code");
    const QString type = textMember(error, "type");
    logError(QStringLiteral("OpenAI Realtime response status=%1 reason=%2 code=%3 type=%4")
                 .arg(loggable(status), loggable(reason), loggable(code), loggable(type)));
    if (status == kIncomplete) {
        if (reason == kContentFilter)
            return std::make_exception_ptr(AIError(AIError::Kind::refused));
        return std::make_exception_ptr(AIError(AIError::Kind::truncated));
    }
    if (status == kFailed)
        return errorForCode(code, type, model);
    // Cancelled by the server, or a status it has not told us of: no voiceover came.
    return std::make_exception_ptr(VoiceoverError(VoiceoverError::Kind::synthesisFailed));
}

std::exception_ptr fromClose(int closeCode, const QString& reason, const QString& model) {
    if (closeCode < kFirstApplicationCloseCode)
        return nullptr;
    // "type.code", as in "invalid_request_error.invalid_api_key".
    const qsizetype dot = reason.indexOf(QLatin1Char('.'));
    const QString type = dot < 0 ? QString() : reason.left(dot);
    const QString code = reason.mid(dot + 1);
    logError(QStringLiteral("OpenAI Realtime closed status=%1 code=%2 type=%3")
                 .arg(QString::number(closeCode), loggable(code), loggable(type)));
    return knownError(code, type, model);
}

std::exception_ptr fromRefusedHandshake(int status, const QString& model) {
    try {
        HTTPResponse response;
        response.status = status;
        checkOpenAIStatus(response, model);
    } catch (const AIError& error) {
        if (error.kind() == AIError::Kind::rateLimited)
            return std::make_exception_ptr(
                VoiceoverError(VoiceoverError::Kind::accountLimitReached));
        if (status == kNotFound)
            return modelNotFound(model);
        return std::current_exception();
    }
    return std::make_exception_ptr(AIError::server(status));
}

} // namespace tavrin::realtimefailures
