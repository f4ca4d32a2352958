#include "ai/vendors/APIKeyText.h"

#include "ai/vendors/AIError.h"

namespace tavrin {

bool isHeaderSafeAPIKey(const QString& key) {
    for (const QChar character : key) {
        if (character.isSpace() || character.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

void requireHeaderSafeAPIKey(const QString& key) {
    if (!isHeaderSafeAPIKey(key))
        throw AIError(AIError::Kind::invalidKey);
}

} // namespace tavrin
