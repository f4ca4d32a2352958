#include "ai/vendors/VendorErrorReply.h"

#include "ai/vendors/VendorJSON.h"

namespace tavrin {

VendorErrorReply VendorErrorReply::fromBody(const QByteArray& body) {
    const QJsonObject error = vendorjson::objectFrom(body)
                                  .value_or(QJsonObject())
                                  .value(QStringLiteral("error"))
                                  .toObject();
    return {vendorjson::textOrEmpty(error, QStringLiteral("code")),
            vendorjson::textOrEmpty(error, QStringLiteral("type")),
            vendorjson::textOrEmpty(error, QStringLiteral("message")),
            vendorjson::textOrEmpty(error.value(QStringLiteral("details")).toObject(),
                                    QStringLiteral("error_code"))};
}

QString loggable(const QString& vendorText) {
    QString kept;
    kept.reserve(vendorText.size());
    for (const QChar character : vendorText) {
        if (character.category() != QChar::Other_Control)
            kept.append(character);
    }
    return kept;
}

} // namespace tavrin
