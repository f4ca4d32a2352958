#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <functional>

namespace tavrin {

// One entry of a vendor's model list: its id and the one optional member the provider
// reads (undefined when missing or null).
struct ModelListEntry {
    QString id;
    QJsonValue optionalMember;
};

// Decodes {"data": [{"id": text, <optionalKey>: ...}, ...]} strictly, as model lists are:
// a missing "data" or "id", or a present optional member that fails isExpected, throws
// AIError malformedResponse for the whole list.
QList<ModelListEntry> decodeModelList(const QByteArray& body, const QString& optionalKey,
                                      const std::function<bool(const QJsonValue&)>& isExpected);

} // namespace tavrin
