#pragma once

#include "ai/vendors/AIError.h"
#include "model/DocumentCodingError.h"
#include "model/JSONCoding.h"
#include "model/RecordField.h"

#include <QByteArray>
#include <QJsonObject>

#include <functional>
#include <optional>

namespace tavrin {

// Tries the reply's candidate texts in order, the whole reply and then, when it is
// UTF-8 text, the stretch from its first "{" through its last "}"; `read` answers
// whether a candidate's object fitted. False when none did.
bool readReplyLeniently(const QByteArray& reply,
                        const std::function<bool(const QJsonObject&)>& read);

// Reads an AI reply into a record with the document's strict JSON rules (a missing
// required key or a wrongly typed value fails; unknown keys are ignored). Throws
// AIError malformedResponse when no candidate text reads.
template <DocumentRecord Record> Record decodeAIReply(const QByteArray& reply) {
    std::optional<Record> decoded;
    const bool read = readReplyLeniently(reply, [&decoded](const QJsonObject& object) {
        try {
            decoded = decodeJSON<Record>(object);
            return true;
        } catch (const DocumentCodingError&) {
            return false;
        }
    });
    if (!read)
        throw AIError(AIError::Kind::malformedResponse);
    return std::move(*decoded);
}

} // namespace tavrin
