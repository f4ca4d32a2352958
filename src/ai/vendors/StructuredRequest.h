#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace tavrin {

// A provider-neutral request for a JSON answer that follows a JSON Schema.
struct StructuredRequest {
    QString system;
    QString prompt;
    QList<QByteArray> images; // JPEG stills, numbered from 1 in the prompt
    QByteArray schemaJSON;
    QString schemaName;
    int maxOutputTokens = 0;

    bool operator==(const StructuredRequest&) const = default;
};

} // namespace tavrin
