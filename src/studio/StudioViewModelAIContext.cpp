/*
 * Gathers what an AI request needs from the open project: the context to build it from, the
 * provider and model to send it to, and its cost in dollars. The cost methods share the project's
 * estimatedAICostUSD, which recordUsage raises after a request and costWarning reads before one.
 * Both depend on a known model price; without one, nothing is added and no warning appears.
 */
#include "studio/StudioViewModel.h"

#include "ai/analysis/FootageAnalysisService.h"
#include "ai/vendors/AIProviderChoice.h"
#include "ai/vendors/ModelPrice.h"
#include "model/Preferences.h"
#include "model/UuidText.h"
#include "model/VideoTemplate.h"
#include "studio/ErrorDescription.h"

namespace tavrin {

VideoContext StudioViewModel::makeVideoContext() const {
    const VideoTemplate videoTemplate = VideoTemplate::templateForID(project_.timeline.templateID);
    VideoContext context;
    context.productName = project_.product.name;
    context.productDetails = project_.product.details;
    context.assets = project_.assets;
    context.targetDuration = project_.timeline.targetDuration;
    context.templateName = videoTemplate.name;
    context.maxCutLength = videoTemplate.maxCutLength;
    context.language = Preferences::aiLanguage(*services_.preferences);
    // Transcripts of clips no longer in the project stay out: the AI knows clips by alias.
    const QMap<QUuid, QString> aliases = FootageAnalysisService::clipAliases(project_.assets);
    for (const VideoAsset& asset : project_.assets) {
        // Transcripts are stored under the text form of the clip id, so the lookup converts it
        // first. A clip without a transcript simply gets no entry.
        const auto transcript = project_.transcripts.constFind(uuidText(asset.id));
        if (transcript != project_.transcripts.constEnd())
            context.transcripts.insert(aliases.value(asset.id), *transcript);
    }
    return context;
}

void StudioViewModel::recordUsage(const std::optional<AIUsage>& usage, const QString& model) {
    // Missing usage or an unpriced model skips changeProject altogether, so the project isn't
    // changed just to add zero.
    if (const std::optional<double> cost = usageCostUSD(usage, model))
        changeProject([cost](StudioProject& project) { project.estimatedAICostUSD += *cost; });
}

std::optional<double> StudioViewModel::usageCostUSD(const std::optional<AIUsage>& usage,
                                                    const QString& model) {
    if (!usage)
        return std::nullopt;
    const std::optional<ModelPrice> price = modelPrice(model);
    if (!price)
        return std::nullopt;
    return costUSD(*price, usage->inputTokens, usage->outputTokens);
}

std::optional<QString> StudioViewModel::costWarning(qint64 inputTokens, qint64 outputTokens,
                                                    const QString& model) const {
    const double threshold = Preferences::costWarningUSD(*services_.preferences);
    // The negated comparison also catches NaN, so zero, a negative number and NaN all turn the
    // warning off.
    if (!(threshold > 0))
        return std::nullopt;
    const std::optional<ModelPrice> price = modelPrice(model);
    if (!price)
        return std::nullopt;
    // The spend so far counts too: with a threshold of 5, a request of 0.30 after 4.80 gives 5.10
    // and warns, while one of 0.20 only reaches the threshold and does not.
    const double estimate =
        costUSD(*price, inputTokens, outputTokens) + project_.estimatedAICostUSD;
    if (!(estimate > threshold))
        return std::nullopt;
    // The figure shown is the user's own threshold, never the estimate.
    return QStringLiteral("\n\nThis project’s estimated AI spend would pass your ") +
           dollarAmountText(threshold) + QStringLiteral(" warning level.");
}

AIProviderChoice StudioViewModel::chooseAIProvider() const {
    const AIProviderManager& providers = services_.providers;
    const QString providerID = providers.selectedProviderID();
    AIProviderChoice choice;
    choice.provider = providers.makeProvider(providerID);
    // A provider without a model still yields a choice, with an empty model name.
    choice.model = providers.modelForProvider(providerID).value_or(QString());
    return choice;
}

std::optional<AIProviderChoice> StudioViewModel::chooseAIProviderOrShowFailure() {
    try {
        // An empty result means the message has already been set, so the caller only has to stop.
        return chooseAIProvider();
    } catch (...) {
        setErrorMessage(userFacingDescription(std::current_exception()));
        return std::nullopt;
    }
}

} // namespace tavrin
