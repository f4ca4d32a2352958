#include "studio/StudioViewModel.h"

#include "ai/speech/OpenAIVoiceoverService.h"
#include "ai/speech/SystemVoiceoverService.h"
#include "ai/speech/VoiceoverError.h"
#include "async/Background.h"
#include "media/import/AudioFileDuration.h"
#include "media/playback/AudioFilePlayer.h"
#include "media/playback/PreviewPlayer.h"
#include "model/Cancellation.h"
#include "model/ContainedPath.h"
#include "model/Preferences.h"
#include "storage/Subfolder.h"
#include "studio/AutomaticSubtitles.h"
#include "studio/SelectedConcept.h"

#include <QDir>
#include <QFile>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace tavrin {

namespace {

const QString kSystemVoiceID = QStringLiteral("system");
const QString kAudioFolderName = QStringLiteral("audio");
constexpr int kFileNameIDLength = 8;
// A voiceover running past the video by less than this is not worth a warning.
constexpr double kOverrunThreshold = 0.4;
// The longest video that fitting to a voiceover asks for.
constexpr double kLongestFittedDuration = 180;
// No voiceover runs for a day; a hand-edited project's longer one is taken as that long.
constexpr double kLongestVoiceover = 86400;

const QString kMissingOpenAIKeyMessage =
    QStringLiteral("AI voiceover needs an OpenAI API key (Claude does not generate speech). Add "
                   "one in Settings \u203A AI Providers, or choose this computer\u2019s system "
                   "voice.");

// Whole seconds of video a voiceover needs; none when its length gives nothing to fit.
std::optional<double> secondsToCover(double voiceoverDuration) {
    if (!(voiceoverDuration > 0))
        return std::nullopt;
    return std::ceil(std::min(voiceoverDuration, kLongestVoiceover));
}

QString newVoiceoverFileName(const QString& extension) {
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    return QStringLiteral("voiceover-") + id.left(kFileNameIDLength) + u'.' + extension;
}

// Makes the "audio" folder inside the project folder, never that folder itself, then speaks
// the script into the file and measures it. Runs on a worker.
double synthesizeVoiceover(const VoiceoverProvider& provider, const QString& script,
                           const QString& voiceID, const QString& languageCode,
                           const QString& audioFolder, const QString& filePath,
                           std::stop_token token) {
    makeSubfolder(audioFolder);
    provider.synthesize(script, voiceID, languageCode, filePath, token);
    return audioFileDuration(filePath);
}

} // namespace

std::unique_ptr<VoiceoverProvider>
StudioViewModel::voiceoverProvider(const QString& providerID) const {
    if (providerID == kSystemVoiceID)
        return std::make_unique<SystemVoiceoverService>(services_.speechEngine);
    return services_.providers.makeVoiceoverService(
        Preferences::speechModel(*services_.preferences));
}

QList<VoiceOption> StudioViewModel::voiceOptions() const {
    const VoiceoverSettings& settings = project_.voiceover;
    if (settings.providerID == kSystemVoiceID)
        return SystemVoiceoverService(services_.speechEngine).voices(settings.languageCode);
    return services_.providers.makeVoiceLister(Preferences::speechModel(*services_.preferences))
        ->voices(settings.languageCode);
}

std::optional<QString> StudioViewModel::voiceFallbackNote() const {
    const VoiceoverSettings& settings = project_.voiceover;
    if (settings.providerID == kSystemVoiceID || settings.voiceID.isEmpty())
        return std::nullopt;
    const QList<VoiceOption> offered = voiceOptions();
    const auto withID = [&offered](const QString& id) {
        return std::find_if(offered.cbegin(), offered.cend(),
                            [&id](const VoiceOption& voice) { return voice.id == id; });
    };
    if (withID(settings.voiceID) != offered.cend())
        return std::nullopt;
    const auto fallback = withID(kOpenAIFallbackVoice);
    const QString speaker = fallback != offered.cend() ? fallback->name : kOpenAIFallbackVoice;
    return QStringLiteral("This voice model has no voice \u201c") + settings.voiceID +
           QStringLiteral("\u201d, so ") + speaker + QStringLiteral(" speaks instead.");
}

void StudioViewModel::removeVoiceoverFile(const QString& audioFolder,
                                          const std::optional<QString>& fileName) const {
    if (!fileName)
        return;
    const std::optional<QString> path = pathInsideFolder(audioFolder, *fileName);
    if (path && !otherVersionNames(*path))
        QFile::remove(*path);
}

void StudioViewModel::removeReplacedVoiceovers(const StudioProject& saved) {
    for (const QString& name : std::exchange(replacedVoiceovers_, {})) {
        if (saved.voiceover.audioFile == name)
            replacedVoiceovers_.append(name);
        else
            removeVoiceoverFile(voiceoverFolder(), name);
    }
}

QString StudioViewModel::voiceoverFolder() const {
    return QDir(services_.store.projectFolder(project_.id)).filePath(kAudioFolderName);
}

void StudioViewModel::generateVoiceover() {
    const QString script = project_.script.trimmed();
    if (script.isEmpty()) {
        setErrorMessage(VoiceoverError(VoiceoverError::Kind::emptyScript).message());
        return;
    }
    std::shared_ptr<const VoiceoverProvider> provider =
        voiceoverProvider(project_.voiceover.providerID);
    if (!provider) {
        setErrorMessage(kMissingOpenAIKeyMessage);
        return;
    }
    const VoiceoverSettings settings = project_.voiceover;
    const QString audioFolder = voiceoverFolder();
    QString voiceID = settings.voiceID;
    if (voiceID.isEmpty()) {
        const QList<VoiceOption> offered = provider->voices(settings.languageCode);
        if (!offered.isEmpty())
            voiceID = offered.first().id;
    }
    startActivity(QStringLiteral("Preparing voiceover"), std::nullopt,
                  [this, provider, settings, audioFolder, script, voiceID](std::stop_token token) {
                      return runVoiceover(provider, settings, audioFolder, script, voiceID, token);
                  });
}

Async<void> StudioViewModel::runVoiceover(std::shared_ptr<const VoiceoverProvider> provider,
                                          VoiceoverSettings settings, QString audioFolder,
                                          QString script, QString voiceID, std::stop_token token) {
    QPointer<StudioViewModel> self(this);
    const QString fileName = newVoiceoverFileName(provider->fileExtension());
    const QString filePath = QDir(audioFolder).filePath(fileName);
    const QString languageCode = settings.languageCode;
    auto work = [provider, script, voiceID, languageCode, audioFolder, filePath, token] {
        return synthesizeVoiceover(*provider, script, voiceID, languageCode, audioFolder, filePath,
                                   token);
    };
    const double duration = co_await background(work);
    if (token.stop_requested()) {
        // Some voices finish their file whatever the token says; a cancelled one is not kept.
        QFile::remove(filePath);
        throw Cancelled();
    }
    if (duration <= 0)
        throw VoiceoverError(VoiceoverError::Kind::synthesisFailed);
    if (!self)
        co_return;

    // The file it replaces goes once a saved project file names the new one: until then a
    // process killed, or a save that fails, leaves the recorded voiceover in place.
    if (const std::optional<QString>& replaced = project_.voiceover.audioFile)
        replacedVoiceovers_.append(*replaced);
    changeProject([&](StudioProject& p) {
        p.voiceover.audioFile = fileName;
        p.voiceover.duration = duration;
        p.voiceover.spokenText = script;
        p.voiceover.voiceID = voiceID;
        p.voiceover.isSynthetic = provider->isSynthetic();
        if (!includesVoiceover(p.timeline.audio.mode))
            p.timeline.audio.mode = AudioMode::voiceover;
        renewAutomaticSubtitles(p);
    });
}

void StudioViewModel::playVoicePreview() {
    const std::optional<QString> fileName = project_.voiceover.audioFile;
    if (!fileName)
        return;
    player().pause();
    // The previous player goes first, so it falls silent even when the new one cannot open.
    voicePreview_.reset();
    const std::optional<QString> path = readablePathInsideFolder(voiceoverFolder(), *fileName);
    if (!path)
        return;
    try {
        voicePreview_ = std::make_unique<AudioFilePlayer>(*path);
    } catch (const std::exception&) {
        return;
    }
    voicePreview_->play();
}

void StudioViewModel::removeVoiceover() {
    removeVoiceoverFile(voiceoverFolder(), project_.voiceover.audioFile);
    changeProject([](StudioProject& p) {
        p.voiceover.audioFile = std::nullopt;
        p.voiceover.duration = 0;
        p.voiceover.spokenText = QString();
        if (includesVoiceover(p.timeline.audio.mode))
            p.timeline.audio.mode = AudioMode::original;
        renewAutomaticSubtitles(p);
    });
}

bool StudioViewModel::voiceoverIsStale() const {
    if (!project_.voiceover.audioFile)
        return false;
    return project_.voiceover.spokenText != project_.script.trimmed();
}

std::optional<double> StudioViewModel::voiceoverOverrun() const {
    if (!includesVoiceover(project_.timeline.audio.mode) || !project_.voiceover.audioFile)
        return std::nullopt;
    const double overrun = project_.voiceover.duration - project_.timeline.totalDuration();
    if (overrun > kOverrunThreshold)
        return overrun;
    return std::nullopt;
}

void StudioViewModel::fitVideoToVoiceover() {
    const std::optional<double> toCover = secondsToCover(project_.voiceover.duration);
    if (!toCover)
        return;
    const double needed = *toCover;
    double footage = 0;
    for (const VideoAsset& asset : project_.assets)
        footage += asset.duration;
    if (needed > footage) {
        setErrorMessage(QStringLiteral("There isn\u2019t enough footage to cover the whole "
                                       "voiceover (%1 s). Shorten the script or import more "
                                       "footage.")
                            .arg(qint64(needed)));
        return;
    }
    createVideoWith(false, [needed](StudioProject& p) {
        p.timeline.targetDuration = std::min(needed, kLongestFittedDuration);
    });
}

void StudioViewModel::setScript(const QString& script) {
    changeProject([&script](StudioProject& p) { p.script = script; });
}

void StudioViewModel::useConceptScript() {
    const std::optional<VideoConcept> chosen = selectedConcept(project_);
    if (!chosen)
        return;
    setScript(chosen->script);
}

void StudioViewModel::setAudioMode(AudioMode mode) {
    if (mode == project_.timeline.audio.mode)
        return;
    changeProject([mode](StudioProject& p) {
        p.timeline.audio.mode = mode;
        renewAutomaticSubtitles(p);
    });
}

void StudioViewModel::setOriginalVolume(double volume) {
    changeProject([volume](StudioProject& p) { p.timeline.audio.originalVolume = volume; });
}

void StudioViewModel::setVoiceoverVolume(double volume) {
    changeProject([volume](StudioProject& p) { p.timeline.audio.voiceoverVolume = volume; });
}

void StudioViewModel::setVoiceSource(const QString& providerID) {
    if (providerID == project_.voiceover.providerID)
        return;
    changeProject([&providerID](StudioProject& p) {
        p.voiceover.providerID = providerID;
        // Another source has other voices: the voice goes back to the source's default.
        p.voiceover.voiceID.clear();
    });
}

void StudioViewModel::setVoiceLanguage(const QString& languageCode) {
    changeProject([&languageCode](StudioProject& p) { p.voiceover.languageCode = languageCode; });
}

void StudioViewModel::setVoice(const QString& voiceID) {
    changeProject([&voiceID](StudioProject& p) { p.voiceover.voiceID = voiceID; });
}

} // namespace tavrin
