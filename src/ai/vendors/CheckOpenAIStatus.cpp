#include "ai/vendors/CheckOpenAIStatus.h"

#include "ai/vendors/AIError.h"
#include "ai/vendors/HTTPStatus.h"
#include "ai/vendors/VendorErrorReply.h"
#include "storage/DiagnosticsLog.h"

namespace tavrin {
namespace {

constexpr int kTooManyRequests = 429;
const QString kInsufficientQuota = QStringLiteral("insufficient_quota");

// 429 codes that mean no money is left to spend, however the type reads.
bool isSpendingExhausted(const VendorErrorReply& reply) {
    static const QStringList codes{kInsufficientQuota, QStringLiteral("credit_balance_exhausted"),
                                   QStringLiteral("organization_spend_limit_exceeded"),
                                   QStringLiteral("project_spend_limit_exceeded"),
                                   QStringLiteral("organization_usage_limit_exceeded")};
    return codes.contains(reply.code) || reply.type == kInsufficientQuota;
}
const QString kModelNotFound = QStringLiteral("model_not_found");

AIError errorForStatus(int status, const VendorErrorReply& reply,
                       const std::optional<QString>& model) {
    if (std::optional<AIError> common = commonStatusError(status, model))
        return *common;
    if (status == kTooManyRequests) {
        if (isSpendingExhausted(reply))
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
    // Only the vendor's code and type: its message may echo what was sent.
    logError(
        QStringLiteral("OpenAI HTTP %1 code=%2 type=%3")
            .arg(QString::number(response.status), loggable(reply.code), loggable(reply.type)));
    throw errorForStatus(response.status, reply, model);
}

} // namespace tavrin
