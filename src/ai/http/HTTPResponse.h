#pragma once

#include "ai/http/HTTPHeader.h"

#include <QByteArray>
#include <QList>

namespace tavrin {

// An HTTP answer of any status; the caller decides what a status means.
struct HTTPResponse {
    int status = 0;
    QList<HTTPHeader> headers;
    QByteArray body;

    std::optional<QString> header(const QString& name) const { return headerValue(headers, name); }
};

} // namespace tavrin
