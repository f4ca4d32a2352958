#pragma once

#include <QByteArray>
#include <QString>

namespace tavrin {

// The "error" object of a vendor's non-2xx reply. Each field is the empty text when the
// body is not JSON, has no "error" object, or the member is missing or not text. The
// texts are the vendor's, unfiltered: use loggable() before writing one to the log.
struct VendorErrorReply {
    QString code;
    QString type;
    QString message;
    // Anthropic's finer reason, under "error" > "details" > "error_code".
    QString detailCode;

    static VendorErrorReply fromBody(const QByteArray& body);
};

// Vendor text with its control characters removed, so that it cannot forge or split
// entries of the diagnostics log.
QString loggable(const QString& vendorText);

} // namespace tavrin
