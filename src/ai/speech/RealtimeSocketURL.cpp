#include "ai/speech/RealtimeSocketURL.h"

#include "ai/vendors/AIBaseURLs.h"

#include <QUrlQuery>

namespace tavrin {

QUrl realtimeSocketURL(const QUrl& baseURL, const QString& model) {
    QUrl url = appendingPath(baseURL, QStringLiteral("realtime"));
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        url.setScheme(QStringLiteral("wss"));
    else if (scheme == QLatin1String("http"))
        url.setScheme(QStringLiteral("ws"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("model"), model);
    url.setQuery(query);
    return url;
}

} // namespace tavrin
