#include "ai/vendors/VendorAIProvider.h"

#include "ai/vendors/APIKeyText.h"
#include "ai/vendors/SendRequest.h"

#include <utility>

namespace tavrin {

VendorAIProvider::VendorAIProvider(AIProviderDescriptor descriptor, QString apiKey,
                                   std::shared_ptr<HTTPClient> http, QUrl baseURL)
    : descriptor_(std::move(descriptor)), apiKey_(std::move(apiKey)), http_(std::move(http)),
      baseURL_(std::move(baseURL)) {}

HTTPRequest VendorAIProvider::newRequest(const QString& method, const QUrl& url,
                                         double timeout) const {
    requireHeaderSafeAPIKey(apiKey_);
    HTTPRequest request;
    request.method = method;
    request.url = url;
    request.timeout = timeout;
    return request;
}

HTTPResponse VendorAIProvider::send(const HTTPRequest& request, std::stop_token token) const {
    return sendRequest(request, *http_, std::move(token));
}

} // namespace tavrin
