#pragma once

#include "model/VideoAsset.h"

#include <QString>

#include <optional>

namespace tavrin {

class AIProviderManager;

// The texts of the Video tab and its components that are worked out from the project.

// A length in whole seconds, the fraction dropped ("%lld" of the truncated value): 29.9
// gives "29". Values that are not a number read as 0; values past the integer range as its
// ends.
QString wholeSecondsText(double seconds);

// "12.3 s · 1080 × 1920 · Portrait": length, size and orientation of a clip.
QString clipDetailsText(const VideoAsset& clip);

// The help text of Create Video, naming the target length in whole seconds.
QString createVideoHelpText(double targetDuration);

// What Create Video will do, as its caption tells the user.
enum class CreateVideoRoad {
    // The selected concept's saved plan is reused without a request.
    savedPlan,
    // The selected concept and the AI provider choose the cuts.
    aiPlan,
    // No concept or no key: cuts are spread evenly across the clips.
    evenSpread,
};

CreateVideoRoad createVideoRoad(bool hasCurrentSavedPlan, bool conceptSelected, bool hasAPIKey);
QString createVideoCaption(CreateVideoRoad road);

// "Estimated AI spend on this project: $0.50. …", or nothing while the estimate is not above 0.
std::optional<QString> estimatedSpendText(double estimatedUSD);

// The line under the analysis button: which provider the AI features use, that one must
// be added first, or why its stored key cannot be read; empty when the selected provider is
// not in the catalogue.
QString providerLineText(const AIProviderManager& providers);
// Whether a key is stored for the selected provider.
bool hasSelectedProviderKey(const AIProviderManager& providers);

// The question and explanation of the remove-clip confirmation.
QString removeClipTitle(const VideoAsset& clip);
QString removeClipMessage(const VideoAsset& clip);

} // namespace tavrin
