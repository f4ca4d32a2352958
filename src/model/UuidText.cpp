#include "model/UuidText.h"

namespace tavrin {
namespace {

constexpr qsizetype kUuidTextLength = 36;

bool isHyphenPosition(qsizetype index) {
    return index == 8 || index == 13 || index == 18 || index == 23;
}

bool isHexDigit(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

} // namespace

QString uuidText(const QUuid& id) {
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> uuidFromText(const QString& text) {
    if (text.size() != kUuidTextLength)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool fits = isHyphenPosition(i) ? text[i] == u'-' : isHexDigit(text[i]);
        if (!fits)
            return std::nullopt;
    }
    return QUuid::fromString(text);
}

} // namespace tavrin
