#pragma once

#include "ai/http/HTTPClient.h"
#include "ai/vendors/AIProvider.h"

#include <QString>
#include <QUrl>

#include <memory>

namespace tavrin {

// What both vendors' providers hold: their catalogue entry, the user's key, the transport
// and the vendor's v1 base URL. Made for one use; holds nothing that outlives the call.
class VendorAIProvider : public AIProvider {
public:
    const AIProviderDescriptor& descriptor() const override { return descriptor_; }
    const QString& apiKey() const { return apiKey_; }
    const QUrl& baseURL() const { return baseURL_; }

protected:
    VendorAIProvider(AIProviderDescriptor descriptor, QString apiKey,
                     std::shared_ptr<HTTPClient> http, QUrl baseURL);

    // A request without headers yet; throws AIError invalidKey, before anything is sent,
    // when the key could not travel safely in a header.
    HTTPRequest newRequest(const QString& method, const QUrl& url, double timeout) const;
    HTTPResponse send(const HTTPRequest& request, std::stop_token token) const;

private:
    AIProviderDescriptor descriptor_;
    QString apiKey_;
    std::shared_ptr<HTTPClient> http_;
    QUrl baseURL_;
};

} // namespace tavrin
