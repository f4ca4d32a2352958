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

// True for OpenAI's answer to a model it does not know or no longer serves: a 404 whose
// code is model_not_found. Writes the status check's log line when it is.
bool isOpenAIModelNotFound(const HTTPResponse& response);

// The codes OpenAI gives when no money is left to spend (an exhausted balance, or a spend
// or usage limit reached); the type may still read insufficient_quota.
bool isOpenAISpendingExhausted(const QString& code, const QString& type);

// The code OpenAI gives, on every endpoint, where it does not serve the user's country or
// region; no other model or setting helps.
bool isOpenAIRegionUnsupported(const QString& code);

} // namespace tavrin
