#include "ai/vendors/CheckOpenAIStatus.h"

#include "ai/vendors/AIError.h"
#include "ai/vendors/HTTPStatus.h"
#include "ai/vendors/VendorErrorReply.h"
#include "storage/DiagnosticsLog.h"

namespace tavrin {
namespace {

constexpr int kTooManyRequests = 429;
constexpr int kNotFound = 404;
const QString kInsufficientQuota = QStringLiteral("insufficient_quota");
const QString kModelNotFound = QStringLiteral("model_not_found");
const QString kRegionUnsupported = QStringLiteral("unsupported_country_region_territory");

// Only the vendor's code and type: its message may echo what was sent.
void logFailure(int status, const VendorErrorReply& reply) {
    logError(QStringLiteral("OpenAI HTTP %1 code=%2 type=%3")
                 .arg(QString::number(status), loggable(reply.code), loggable(reply.type)));
}

AIError errorForStatus(int status, const VendorErrorReply& reply,
                       const std::optional<QString>& model) {
    // Comes as a 403, which would otherwise read as a model out of reach.
    if (isOpenAIRegionUnsupported(reply.code))
        return AIError(AIError::Kind::regionUnsupported);
    if (std::optional<AIError> common = commonStatusError(status, model))
        return *common;
    if (status == kTooManyRequests) {
        if (isOpenAISpendingExhausted(reply.code, reply.type))
            return AIError(AIError::Kind::insufficientCredits);
        return AIError(AIError::Kind::rateLimited);
    }
    if (reply.code == kModelNotFound)
        return modelUnavailableError(model);
    return AIError::server(status);
}

} // namespace

void checkOpenAIStatus(const HTTPResponse& response, const std::optional<QString>& model) {
    if (isSuccessStatus(response.status))
        return;
    const VendorErrorReply reply = VendorErrorReply::fromBody(response.body);
    logFailure(response.status, reply);
    throw errorForStatus(response.status, reply, model);
}

bool isOpenAIModelNotFound(const HTTPResponse& response) {
    if (response.status != kNotFound)
        return false;
    const VendorErrorReply reply = VendorErrorReply::fromBody(response.body);
    if (reply.code != kModelNotFound)
        return false;
    logFailure(response.status, reply);
    return true;
}

bool isOpenAISpendingExhausted(const QString& code, const QString& type) {
    static const QStringList codes{kInsufficientQuota, QStringLiteral("credit_balance_exhausted"),
                                   QStringLiteral("organization_spend_limit_exceeded"),
                                   QStringLiteral("project_spend_limit_exceeded"),
                                   QStringLiteral("organization_usage_limit_exceeded")};
    return codes.contains(code) || type == kInsufficientQuota;
}

bool isOpenAIRegionUnsupported(const QString& code) {
    return code == kRegionUnsupported;
}

} // namespace tavrin
