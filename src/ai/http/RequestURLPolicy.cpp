#include "ai/http/RequestURLPolicy.h"

#include <QStringList>

namespace tavrin {
namespace {

constexpr int kLoopbackFirstOctet = 127;
constexpr int kMaxOctet = 255;

// Only the plain dotted-quad form counts: other spellings of an address are not trusted
// to mean loopback.
bool isLoopbackIPv4(const QString& host) {
    const QStringList parts = host.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts) {
        if (part.isEmpty() || part.size() > 3)
            return false;
        for (QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        }
        if (part.toInt() > kMaxOctet)
            return false;
    }
    return parts.first().toInt() == kLoopbackFirstOctet;
}

bool isPermittedURL(const QUrl& url, QLatin1String secureScheme, QLatin1String plainScheme) {
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == secureScheme)
        return true;
    return scheme == plainScheme && isLoopbackHost(url.host());
}

} // namespace

bool isLoopbackHost(const QString& host) {
    const QString lower = host.toLower();
    return lower == QLatin1String("localhost") || lower == QLatin1String("::1") ||
           isLoopbackIPv4(lower);
}

bool isPermittedRequestURL(const QUrl& url) {
    return isPermittedURL(url, QLatin1String("https"), QLatin1String("http"));
}

bool isPermittedSocketURL(const QUrl& url) {
    return isPermittedURL(url, QLatin1String("wss"), QLatin1String("ws"));
}

} // namespace tavrin
