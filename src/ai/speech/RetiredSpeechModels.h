#pragma once

#include <QString>

namespace tavrin {

// OpenAI's speech models that are shut down in 2027, dated snapshots included. Once one is,
// OpenAI answers a call to it as a model it does not know; the way out is the current
// model, which the user gets back by clearing the model field in Settings.
bool isRetiredTranscriptionModel(const QString& model);
bool isRetiredVoiceModel(const QString& model);

} // namespace tavrin
