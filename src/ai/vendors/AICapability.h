#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tavrin {

// What an AI vendor can do for the application; stored by its case name.
enum class AICapability {
    scriptGeneration,
    conceptGeneration,
    frameAnalysis,
    transcription,
    voiceover
};

QString rawValue(AICapability capability);
std::optional<AICapability> aiCapabilityFromRaw(const QString& raw);
const QList<AICapability>& allAICapabilities();

} // namespace tavrin
