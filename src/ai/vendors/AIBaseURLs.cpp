#include "ai/vendors/AIBaseURLs.h"

#include <QtGlobal>

namespace tavrin {
namespace {

constexpr char kOpenAIBaseURLVariable[] = "OPENAI_BASE_URL";
constexpr char kAnthropicBaseURLVariable[] = "ANTHROPIC_BASE_URL";
constexpr char kAnthropicVersionPath[] = "v1";

// A value that is set is used as given, even when it is not a valid URL: the HTTP client
// then refuses it rather than the request silently going to the public host.
std::optional<QUrl> urlFromEnvironment(const char* variable) {
    const QString text = qEnvironmentVariable(variable).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return QUrl(text, QUrl::StrictMode);
}

} // namespace

AIBaseURLs AIBaseURLs::defaults() {
    return {QUrl(QStringLiteral("https://api.openai.com/v1/")),
            QUrl(QStringLiteral("https://api.anthropic.com/v1/"))};
}

AIBaseURLs AIBaseURLs::fromEnvironment() {
    AIBaseURLs urls = defaults();
    if (std::optional<QUrl> openAI = urlFromEnvironment(kOpenAIBaseURLVariable))
        urls.openAI = *openAI;
    if (std::optional<QUrl> anthropicRoot = urlFromEnvironment(kAnthropicBaseURLVariable))
        urls.anthropic = appendingPath(*anthropicRoot, QLatin1String(kAnthropicVersionPath));
    return urls;
}

QUrl appendingPath(const QUrl& base, const QString& path) {
    QString joined = base.path(QUrl::FullyEncoded);
    if (!joined.endsWith(QLatin1Char('/')))
        joined += QLatin1Char('/');
    joined += path.startsWith(QLatin1Char('/')) ? path.mid(1) : path;
    QUrl url = base;
    url.setPath(joined, QUrl::TolerantMode);
    return url;
}

} // namespace tavrin
