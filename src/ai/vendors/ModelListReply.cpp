#include "ai/vendors/ModelListReply.h"

#include "ai/vendors/AIError.h"
#include "ai/vendors/VendorJSON.h"

#include <QJsonArray>

namespace tavrin {

QList<ModelListEntry> decodeModelList(const QByteArray& body, const QString& optionalKey,
                                      const std::function<bool(const QJsonValue&)>& isExpected) {
    const QJsonValue data =
        vendorjson::objectFrom(body).value_or(QJsonObject()).value(QStringLiteral("data"));
    if (!data.isArray())
        throw AIError(AIError::Kind::malformedResponse);
    QList<ModelListEntry> entries;
    for (const QJsonValue& element : data.toArray()) {
        const QJsonObject model = element.toObject();
        const std::optional<QString> id = vendorjson::text(model.value(QStringLiteral("id")));
        QJsonValue member = model.value(optionalKey);
        if (member.isNull())
            member = QJsonValue(QJsonValue::Undefined);
        if (!element.isObject() || !id || (!member.isUndefined() && !isExpected(member)))
            throw AIError(AIError::Kind::malformedResponse);
        entries.append({*id, member});
    }
    return entries;
}

} // namespace tavrin
