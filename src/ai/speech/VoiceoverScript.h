#pragma once

#include <QString>

namespace tavrin {

// In user-perceived characters, after trimming: the longest script one voiceover speaks.
inline constexpr int kMaxVoiceoverScriptLength = 4000;
// OpenAI counts Unicode code points; a script must fit both limits.
inline constexpr qsizetype kMaxVoiceoverScriptCodePoints = 4096;

// The script as the OpenAI voices speak it: without white space at its ends. Throws
// VoiceoverError emptyScript when nothing is left, scriptTooLong beyond either limit.
QString checkedVoiceoverScript(const QString& script);

} // namespace tavrin
