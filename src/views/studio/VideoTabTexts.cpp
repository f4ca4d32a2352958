#include "views/studio/VideoTabTexts.h"

#include "ai/AIProviderManager.h"
#include "studio/ErrorDescription.h"

#include <cmath>
#include <limits>

namespace tavrin {

namespace {
constexpr double kSmallestShownAmount = 0.01;
}

QString wholeSecondsText(double seconds) {
    if (std::isnan(seconds))
        return QStringLiteral("0");
    constexpr double kLowest = double(std::numeric_limits<qint64>::min());
    constexpr double kHighest = double(std::numeric_limits<qint64>::max());
    if (seconds <= kLowest)
        return QString::number(std::numeric_limits<qint64>::min());
    if (seconds >= kHighest)
        return QString::number(std::numeric_limits<qint64>::max());
    return QString::number(qint64(std::trunc(seconds)));
}

QString clipDetailsText(const VideoAsset& clip) {
    QString orientation;
    if (clip.width == clip.height)
        orientation = QStringLiteral("Square");
    else if (clip.width < clip.height)
        orientation = QStringLiteral("Portrait");
    else
        orientation = QStringLiteral("Landscape");
    return QStringLiteral("%1 s · %2 × %3 · %4")
        .arg(QString::asprintf("%.1f", clip.duration))
        .arg(clip.width)
        .arg(clip.height)
        .arg(orientation);
}

QString createVideoHelpText(double targetDuration) {
    return QStringLiteral("Cut the clips into a ") + wholeSecondsText(targetDuration) +
           QStringLiteral("-second video. Replaces the current timeline.");
}

CreateVideoRoad createVideoRoad(bool hasCurrentSavedPlan, bool conceptSelected, bool hasAPIKey) {
    if (hasCurrentSavedPlan)
        return CreateVideoRoad::savedPlan;
    if (conceptSelected && hasAPIKey)
        return CreateVideoRoad::aiPlan;
    return CreateVideoRoad::evenSpread;
}

QString createVideoCaption(CreateVideoRoad road) {
    switch (road) {
    case CreateVideoRoad::savedPlan:
        return QStringLiteral("This concept’s editing plan is saved, so Create Video reuses it "
                              "without using API credits.");
    case CreateVideoRoad::aiPlan:
        return QStringLiteral("Uses the selected concept and your AI provider to choose the "
                              "cuts. The plan is saved, so making this concept again is free.");
    case CreateVideoRoad::evenSpread:
        break;
    }
    return QStringLiteral("Without a concept, cuts are spread evenly across your clips. No AI or "
                          "internet needed.");
}

std::optional<QString> estimatedSpendText(double estimatedUSD) {
    if (!(estimatedUSD > 0))
        return std::nullopt;
    const QString amount = estimatedUSD < kSmallestShownAmount
                               ? QStringLiteral("less than $0.01")
                               : QString::asprintf("$%.2f", estimatedUSD);
    return QStringLiteral("Estimated AI spend on this project: ") + amount +
           QStringLiteral(". Your provider’s bill is the exact figure.");
}

QString providerLineText(const AIProviderManager& providers) {
    const QString providerID = providers.selectedProviderID();
    const std::optional<AIProviderDescriptor> descriptor =
        AIProviderManager::descriptorForProvider(providerID);
    if (!descriptor)
        return {};
    try {
        if (!providers.readAPIKey(providerID))
            return QStringLiteral("Add an AI provider in Settings to use AI features.");
    } catch (...) {
        // A locked keyring holds the key still: adding a provider would not help.
        return userFacingDescription(std::current_exception());
    }
    return QStringLiteral("Uses ") + descriptor->name + QStringLiteral(" · requires internet");
}

bool hasSelectedProviderKey(const AIProviderManager& providers) {
    return providers.hasAPIKey(providers.selectedProviderID());
}

QString removeClipTitle(const VideoAsset& clip) {
    return QStringLiteral("Remove “") + clip.originalFilename +
           QStringLiteral("” from this project?");
}

QString removeClipMessage(const VideoAsset& clip) {
    if (clip.storage.asManaged())
        return QStringLiteral("Its cuts leave the timeline and the copy inside the project "
                              "folder moves to the Trash. Your original recording is not "
                              "affected.");
    return QStringLiteral("Its cuts leave the timeline. The recording itself stays where it is "
                          "on this computer.");
}

} // namespace tavrin
