#pragma once

#include "ai/vendors/VendorAIProvider.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace tavrin {

// The AIProvider over Anthropic's web API: the models the key can use, and structured
// requests through the Messages API with a JSON-Schema output format. For a few models it
// also asks for the vendor's server-side fallback.
class ClaudeProvider final : public VendorAIProvider {
public:
    static constexpr const char* kAPIVersion = "2026-10-21";
    static constexpr const char* kFallbackBeta = "server-side-fallback-2026-07-01";

    ClaudeProvider(AIProviderDescriptor descriptor, QString apiKey,
                   std::shared_ptr<HTTPClient> http, QUrl baseURL);

    QList<AIModelInfo> listModels(std::stop_token token) const override;
    StructuredResponse sendStructuredRequest(const StructuredRequest& request, const QString& model,
                                             std::stop_token token) const override;

    // Models sent with the server-side fallback; membership is exact equality of the id.
    static const QSet<QString>& fallbackModels();

    // A 2xx status passes; any other writes one log line and throws the AIError of the
    // status. model is the model asked for; nothing for the model list.
    static void checkHTTPStatus(const HTTPResponse& response, const std::optional<QString>& model);
    // Reads the body of a successful "messages" call; model is the one asked for.
    static StructuredResponse parseMessagesReply(const QByteArray& body, const QString& model);

private:
    HTTPRequest makeRequest(const QString& method, const QUrl& url) const;
};

} // namespace tavrin
