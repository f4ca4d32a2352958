#include "ai/speech/OpenAIAudioRequest.h"

#include "ai/vendors/AIBaseURLs.h"
#include "ai/vendors/APIKeyText.h"

namespace tavrin {

HTTPRequest openAIAudioRequest(const QString& apiKey, const QUrl& baseURL, const QString& path,
                               double timeout) {
    requireHeaderSafeAPIKey(apiKey);
    HTTPRequest request;
    request.method = QStringLiteral("POST");
    request.url = appendingPath(baseURL, path);
    request.timeout = timeout;
    request.setHeader(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + apiKey);
    return request;
}

} // namespace tavrin
