#pragma once

#include "model/JSONCoding.h"

#include <QJsonDocument>

#include <ostream>

namespace tavrin {

// Lets test failures show document records as their JSON text.
template <DocumentRecord T> void PrintTo(const T& record, std::ostream* out) {
    try {
        *out << QJsonDocument(encodeJSON(record).toObject())
                    .toJson(QJsonDocument::Compact)
                    .toStdString();
    } catch (const DocumentCodingError& error) {
        *out << "<" << error.detail().toStdString() << ">";
    }
}

} // namespace tavrin
