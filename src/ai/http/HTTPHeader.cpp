#include "ai/http/HTTPHeader.h"

namespace tavrin {

std::optional<QString> headerValue(const QList<HTTPHeader>& headers, const QString& name) {
    for (const HTTPHeader& header : headers) {
        if (header.name.compare(name, Qt::CaseInsensitive) == 0)
            return header.value;
    }
    return std::nullopt;
}

} // namespace tavrin
