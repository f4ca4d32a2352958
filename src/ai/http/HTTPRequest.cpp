#include "ai/http/HTTPRequest.h"

namespace tavrin {

void HTTPRequest::setHeader(const QString& name, const QString& value) {
    headers.removeIf([&name](const HTTPHeader& header) {
        return header.name.compare(name, Qt::CaseInsensitive) == 0;
    });
    headers.append({name, value});
}

} // namespace tavrin
