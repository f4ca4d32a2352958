#include "ai/speech/VoiceoverScript.h"

#include "ai/analysis/TextSegmentation.h"
#include "ai/speech/VoiceoverError.h"

namespace tavrin {

QString checkedVoiceoverScript(const QString& script) {
    const QString text = script.trimmed();
    if (text.isEmpty())
        throw VoiceoverError(VoiceoverError::Kind::emptyScript);
    if (graphemeCount(text) > kMaxVoiceoverScriptLength ||
        text.toUcs4().size() > kMaxVoiceoverScriptCodePoints)
        throw VoiceoverError(VoiceoverError::Kind::scriptTooLong);
    return text;
}

} // namespace tavrin
