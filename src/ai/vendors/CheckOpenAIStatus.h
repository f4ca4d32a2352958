#pragma once

#include "ai/http/HTTPResponse.h"

#include <QString>

#include <optional>

namespace tavrin {

// The status check of every OpenAI call (model list, responses, transcription, speech).
// A 2xx status passes untouched; any other writes one line to the diagnostics log, then
// throws the AIError of the status. model is the model the call asked for; nothing for
// the model list.
void checkOpenAIStatus(const HTTPResponse& response, const std::optional<QString>& model);

} // namespace tavrin
