#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tavrin {

struct HTTPHeader {
    QString name;
    QString value;

    bool operator==(const HTTPHeader&) const = default;
};

// The value of the first header with that name; names compare without letter case.
std::optional<QString> headerValue(const QList<HTTPHeader>& headers, const QString& name);

} // namespace tavrin
