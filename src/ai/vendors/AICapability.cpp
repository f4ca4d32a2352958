#include "ai/vendors/AICapability.h"

namespace tavrin {

QString rawValue(AICapability capability) {
    switch (capability) {
    case AICapability::scriptGeneration:
        return QStringLiteral("scriptGeneration");
    case AICapability::conceptGeneration:
        return QStringLiteral("conceptGeneration");
    case AICapability::frameAnalysis:
        return QStringLiteral("frameAnalysis");
    case AICapability::transcription:
        return QStringLiteral("transcription");
    case AICapability::voiceover:
        return QStringLiteral("voiceover");
    }
    return {};
}

std::optional<AICapability> aiCapabilityFromRaw(const QString& raw) {
    for (AICapability capability : allAICapabilities()) {
        if (rawValue(capability) == raw)
            return capability;
    }
    return std::nullopt;
}

const QList<AICapability>& allAICapabilities() {
    static const QList<AICapability> capabilities{
        AICapability::scriptGeneration, AICapability::conceptGeneration,
        AICapability::frameAnalysis, AICapability::transcription, AICapability::voiceover};
    return capabilities;
}

} // namespace tavrin
