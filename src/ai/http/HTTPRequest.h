#pragma once

#include "ai/http/HTTPHeader.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

namespace tavrin {

// One request as the application builds it.
struct HTTPRequest {
    static constexpr double kDefaultTimeout = 60;

    QString method = QStringLiteral("GET");
    QUrl url;
    QList<HTTPHeader> headers;
    QByteArray body;
    // Seconds without any data moving before the request fails as timed out.
    double timeout = kDefaultTimeout;

    std::optional<QString> header(const QString& name) const { return headerValue(headers, name); }
    // Replaces every header of that name (any letter case) with one of this value.
    void setHeader(const QString& name, const QString& value);
};

} // namespace tavrin
