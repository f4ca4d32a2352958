#pragma once

#include "ai/vendors/VendorAIProvider.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <memory>

namespace tavrin {

// The AIProvider over OpenAI's web API: the chat models the key can use, and structured
// requests through the Responses API with a strict JSON-Schema output format.
class OpenAIProvider final : public VendorAIProvider {
public:
    OpenAIProvider(AIProviderDescriptor descriptor, QString apiKey,
                   std::shared_ptr<HTTPClient> http, QUrl baseURL);

    QList<AIModelInfo> listModels(std::stop_token token) const override;
    StructuredResponse sendStructuredRequest(const StructuredRequest& request, const QString& model,
                                             std::stop_token token) const override;

    // Reads the body of a successful "responses" call; model is the one asked for.
    static StructuredResponse parseResponsesReply(const QByteArray& body, const QString& model);

private:
    HTTPRequest makeRequest(const QString& method, const QString& path) const;
};

} // namespace tavrin
