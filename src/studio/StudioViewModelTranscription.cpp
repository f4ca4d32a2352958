#include "studio/StudioViewModel.h"

#include "ai/speech/TranscriptionError.h"
#include "ai/vendors/AICapability.h"
#include "ai/vendors/AIProviderDescriptor.h"
#include "media/render/ProjectRendering.h"
#include "model/Preferences.h"
#include "studio/AutomaticSubtitles.h"
#include "studio/ClipTranscription.h"

#include <QPointer>

#include <algorithm>

namespace tavrin {
namespace {

const QString kTranscribingLabel = QStringLiteral("Transcribing speech");
const QString kNeedsOpenAIKey = QStringLiteral(
    "Speech transcription needs an OpenAI API key. Add one in Settings \u203A AI Providers. You "
    "can still type captions by hand.");
const QString kEstimatedTimingNotice =
    QStringLiteral("This speech model doesn\u2019t report timing, so caption times are "
                   "estimated. Adjust them if needed.");

// The clips on the timeline that have sound, in project order, each once.
QList<VideoAsset> clipsToTranscribe(const StudioProject& project) {
    const QSet<QUuid> used = usedAssetIDs(project.timeline.segments);
    QList<VideoAsset> clips;
    std::copy_if(project.assets.cbegin(), project.assets.cend(), std::back_inserter(clips),
                 [&](const VideoAsset& clip) { return clip.hasAudio && used.contains(clip.id); });
    return clips;
}

QString uploadMessage(const QList<VideoAsset>& clips, const QString& providerName,
                      const QString& model) {
    double seconds = 0;
    for (const VideoAsset& clip : clips)
        seconds += clip.duration;
    const QString plural = clips.size() == 1 ? QString() : QStringLiteral("s");
    return QStringLiteral("Tavrin will send the audio from %1 clip%2 (about %3 min) to %4 (%5) to "
                          "turn speech into captions. The video itself stays on this computer."
                          "\n\nThis uses your own API credits. Speech recognition is not "
                          "perfect, especially for Filipino and Taglish, so check the captions "
                          "afterwards.")
        .arg(QString::number(clips.size()), plural, QString::asprintf("%.1f", seconds / 60),
             providerName, model);
}

} // namespace

void StudioViewModel::requestTranscription() {
    const QList<VideoAsset> clips = clipsToTranscribe(project_);
    if (clips.isEmpty()) {
        setErrorMessage(TranscriptionError(TranscriptionError::Kind::noAudio).message());
        return;
    }
    const std::optional<AIProviderDescriptor> provider =
        services_.providers.providerForCapability(AICapability::transcription);
    if (!provider) {
        setErrorMessage(kNeedsOpenAIKey);
        return;
    }
    const QString model = Preferences::transcriptionModel(*services_.preferences);

    UploadConfirmation question;
    question.title = QStringLiteral("Send audio to %1?").arg(provider->name);
    question.message = uploadMessage(clips, provider->name, model);
    question.confirmLabel = QStringLiteral("Generate Captions");
    question.action = [self = QPointer(this), clips, model] {
        if (self)
            self->runTranscription(clips, model);
    };
    setConfirmation(std::move(question));
}

void StudioViewModel::runTranscription(QList<VideoAsset> clips, const QString& model) {
    std::shared_ptr<const TranscriptionProvider> service =
        services_.providers.makeTranscriptionService(model);
    if (!service) {
        setErrorMessage(kNeedsOpenAIKey);
        return;
    }
    ClipTranscriptionRequest request{
        std::move(clips),
        project_.id,
        services_.store,
        std::move(service),
        transcriptionLanguageHint(project_.voiceover.languageCode),
        services_.scratchParent,
    };
    startActivity(kTranscribingLabel, std::nullopt, [this, request](std::stop_token token) {
        return transcriptionJob(request, std::move(token));
    });
}

Async<void> StudioViewModel::transcriptionJob(ClipTranscriptionRequest request,
                                              std::stop_token token) {
    QPointer<StudioViewModel> self(this);
    const auto showClip = [self](int number, int count) {
        if (self && self->activity())
            self->setActivity(StudioActivity{
                QStringLiteral("%1 (%2 of %3)").arg(kTranscribingLabel).arg(number).arg(count),
                std::nullopt});
    };
    auto transcribing = transcribeClips(std::move(request), showClip, token);
    const ClipTranscripts result = co_await transcribing;
    if (!self)
        co_return;
    changeProject([&](StudioProject& project) {
        for (const auto& entry : result.transcripts)
            project.transcripts.insert(entry.first, entry.second);
        project.timeline.captionStyle.isVisible = true;
        renewAutomaticSubtitles(project);
    });
    setNotices(result.timingIsApproximate ? QStringList{kEstimatedTimingNotice} : QStringList{});
}

void StudioViewModel::refreshAutoCaptions() {
    StudioProject renewed = project_;
    if (renewAutomaticSubtitles(renewed))
        setProject(std::move(renewed));
}

} // namespace tavrin
