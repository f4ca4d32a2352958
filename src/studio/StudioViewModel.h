#pragma once

#include "ai/analysis/VideoContext.h"
#include "ai/speech/VoiceOption.h"
#include "ai/vendors/AIUsage.h"
#include "async/Async.h"
#include "async/MainTask.h"
#include "media/export/ExportResult.h"
#include "media/import/VideoImporter.h"
#include "media/render/RenderedCaption.h"
#include "model/AudioMode.h"
#include "model/CaptionSegment.h"
#include "model/CaptionStyleSettings.h"
#include "model/ExportSettings.h"
#include "model/FramingMode.h"
#include "model/ProjectStatus.h"
#include "model/SafeArea.h"
#include "model/StudioProject.h"
#include "model/VideoAsset.h"
#include "model/VideoConcept.h"
#include "model/VideoSegment.h"
#include "storage/ProjectFileVersion.h"
#include "storage/ProjectStore.h"
#include "studio/AssetAvailability.h"
#include "studio/StudioActivity.h"
#include "studio/StudioServices.h"
#include "studio/UploadConfirmation.h"

#include <QList>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace tavrin {

class AIProvider;
struct AIProviderChoice;
class AudioFilePlayer;
struct ClipTranscriptionRequest;
struct EditingPlanRequest;
class PreviewPlayer;
class VoiceoverProvider;

// The controller of the project open in the studio. Every studio view reads its published
// state and acts through its operations, one for each thing the user does. Each operation
// changes the document in one assignment through setProject, which decides what must follow
// (an autosave, a preview rebuild, new caption images), so the views hear of it once. Main
// thread only. Its tasks hold it through a QPointer and do nothing once it is gone; the
// application object calls close() before letting it go.
class StudioViewModel final : public QObject {
    Q_OBJECT
public:
    // A long job's work. It runs on the main thread, awaits slow calls with
    // co_await background(...), may update activity and the project as it goes, and throws
    // Cancelled when its token is stopped.
    using ActivityOperation = std::function<Async<void>(std::stop_token)>;

    // The preview draws at the size it is shown, not at the export's.
    static constexpr QSizeF kPreviewFrameSize{540, 960};

    // `player` is the preview's player; nothing makes the application's own.
    StudioViewModel(StudioProject project, StudioServices services,
                    std::unique_ptr<PreviewPlayer> player = nullptr, QObject* parent = nullptr);
    ~StudioViewModel() override;

    // Published state. Every setter stores the value and emits its signal, even for an
    // equal value; setProject then runs the change handler with the previous document.
    const StudioProject& project() const { return project_; }
    void setProject(StudioProject project);
    const QList<RenderedCaption>& captions() const { return captions_; }
    void setCaptions(QList<RenderedCaption> captions);
    double previewDuration() const { return previewDuration_; }
    void setPreviewDuration(double seconds);
    const std::optional<QString>& previewError() const { return previewError_; }
    void setPreviewError(std::optional<QString> message);
    bool isPreviewReady() const { return isPreviewReady_; }
    void setPreviewReady(bool ready);
    double currentTime() const { return currentTime_; }
    // Does not move the player; seek does.
    void setCurrentTime(double seconds);
    bool isPlaying() const { return isPlaying_; }
    void setPlaying(bool playing);
    const std::optional<StudioActivity>& activity() const { return activity_; }
    void setActivity(std::optional<StudioActivity> activity);
    const std::optional<QString>& errorMessage() const { return errorMessage_; }
    void setErrorMessage(std::optional<QString> message);
    const QStringList& notices() const { return notices_; }
    void setNotices(QStringList notices);
    const std::optional<QUuid>& selectedSegmentID() const { return selectedSegmentID_; }
    void setSelectedSegmentID(std::optional<QUuid> segmentID);
    const std::optional<UploadConfirmation>& confirmation() const { return confirmation_; }
    void setConfirmation(std::optional<UploadConfirmation> confirmation);
    const std::optional<ExportResult>& exportResult() const { return exportResult_; }
    void setExportResult(std::optional<ExportResult> result);
    const QString& previewPresetID() const { return previewPresetID_; }
    // Renders the caption images again when the preset changes.
    void setPreviewPresetID(const QString& presetID);

    PreviewPlayer& player() { return *player_; }
    const StudioServices& services() const { return services_; }

    // Lifecycle and saving.
    void close();
    // Left on screen after a failed open of another project, the closed controller holds
    // its project's lock again, and an import started from now on holds it too.
    void keepProjectLocked(std::shared_ptr<const ProjectLock> lock);
    // Writes the project. When its file was changed by anyone else since this controller
    // read or wrote it, the file keeps that version: once this controller's document differs
    // from what it read or wrote, it goes to a copy beside it, now and at every later save,
    // and errorMessage says so once.
    void saveNow();
    void rename(const QString& name);

    // The long-job slot.
    void startActivity(const QString& label, std::optional<ProjectStatus> status,
                       ActivityOperation operation);
    // The title bar's Cancel button: stops the running job.
    void cancelActivity();
    static ProjectStatus derivedStatus(const StudioProject& project);

    // Transport.
    void seek(double seconds);
    void togglePlayback();

    // The product and the video's settings.
    void setProductName(const QString& name);
    void setProductDetails(const QString& details);
    void setProductLink(const QString& link);
    void setDefaultFraming(FramingMode framing);
    void setTargetDuration(double seconds);

    // Clips and timeline edits.
    // Runs to its end: what it imported is recorded and saved, also when the project was
    // closed meanwhile (see StudioServices::importOutlived).
    Async<void> importVideos(QStringList filePaths);
    // Records the clips of an import that another controller of this project started: a
    // cut for each, the status they give, the import's messages, and a save.
    void recordImport(const ImportOutcome& outcome);
    void removeAsset(const VideoAsset& asset);
    void applyTemplate(const QString& templateID);
    // Gives the last known answer for a referenced clip and asks again on a worker;
    // assetAvailabilityChanged tells when the answer changes.
    bool isAssetMissing(const VideoAsset& asset);
    std::optional<QString> thumbnailURL(const VideoAsset& asset) const;
    Async<void> relinkAsset(VideoAsset asset, QString filePath);
    void addClipToTimeline(const VideoAsset& asset);
    void addTextOverlay();
    // Replaces the caption with the edited one's id.
    void updateCaption(const CaptionSegment& edited);
    void removeCaption(const QUuid& captionID);
    void setCaptionStyle(const CaptionStyleSettings& style);
    void saveSubtitles(const QString& filePath);
    void removeSegment(const QUuid& segmentID);
    void moveSegment(const QUuid& segmentID, int offset);
    // One step of a drag of a cut's end: the captions follow once the drag ends, through
    // refreshAutoCaptions.
    void updateSegment(const QUuid& segmentID, std::optional<double> start,
                       std::optional<double> end);
    // A whole trim (a key press, a click beside the handle): the cut and the captions.
    void trimSegment(const QUuid& segmentID, std::optional<double> start,
                     std::optional<double> end);
    void setSegmentFraming(const QUuid& segmentID, FramingMode framing);
    void setSegmentCrop(const QUuid& segmentID, double offsetX, double offsetY);
    void setSegmentMuted(const QUuid& segmentID, bool muted);

    // Export.
    void exportVideo(const ExportSettings& settings);

    // Voiceover.
    void setScript(const QString& script);
    // The chosen concept's script replaces the script.
    void useConceptScript();
    // Another mode makes the automatic subtitles again.
    void setAudioMode(AudioMode mode);
    void setOriginalVolume(double volume);
    void setVoiceoverVolume(double volume);
    // Another source starts from its default voice.
    void setVoiceSource(const QString& providerID);
    void setVoiceLanguage(const QString& languageCode);
    void setVoice(const QString& voiceID);
    std::optional<double> voiceoverOverrun() const;
    QList<VoiceOption> voiceOptions() const;
    // Why another voice speaks: the project's OpenAI voice is not one the voice model has.
    std::optional<QString> voiceFallbackNote() const;
    void generateVoiceover();
    void playVoicePreview();
    void removeVoiceover();
    bool voiceoverIsStale() const;
    void fitVideoToVoiceover();

    // AI context and cost.
    VideoContext makeVideoContext() const;
    void recordUsage(const std::optional<AIUsage>& usage, const QString& model);
    std::optional<QString> costWarning(qint64 inputTokens, qint64 outputTokens,
                                       const QString& model) const;

    // Footage analysis, concepts, Create Video.
    void requestAnalysis();
    void runAnalysis(std::shared_ptr<AIProvider> provider, const QString& model);
    void selectConcept(const VideoConcept& videoConcept);
    void setConceptHook(const QString& conceptID, const QString& hook);
    void generateConcepts();
    void createVideo(bool regenerate = false);
    bool hasCurrentSavedPlan() const;
    QString planSignature(const VideoConcept& videoConcept) const;

    // Standard edit.
    void createStandardEdit(const QString& notice);
    void applyTimeline(QList<VideoSegment> cuts, QList<CaptionSegment> captions);

    // Transcription and automatic captions.
    void requestTranscription();
    void runTranscription(QList<VideoAsset> clips, const QString& model);
    void refreshAutoCaptions();

signals:
    void projectChanged();
    void captionsChanged();
    void previewDurationChanged();
    void previewErrorChanged();
    void previewReadyChanged();
    void currentTimeChanged();
    void playingChanged();
    void activityChanged();
    void errorMessageChanged();
    void noticesChanged();
    void selectedSegmentIDChanged();
    void confirmationChanged();
    void exportResultChanged();
    void previewPresetIDChanged();
    // A search for a referenced clip's recording came back with another answer than
    // isAssetMissing gave before.
    void assetAvailabilityChanged();

private:
    // The document: every change goes through one assignment, and saving follows it.
    // One assignment of the project: a copy changed by `change` replaces it.
    template <typename Change> void changeProject(Change change) {
        StudioProject next = project_;
        change(next);
        setProject(std::move(next));
    }
    void projectDidChange(const StudioProject& previous);
    void scheduleAutosave();
    MainTask runAutosave(std::stop_token token);
    bool fileChangedElsewhere() const;
    // Someone else changed the project file: from now on saves go to a copy beside it.
    void keepOtherVersion(const QDateTime& time);
    // Whether the project file on disk, when it is another version than ours, names the
    // file at the path: that version is kept as it is, with the files it names.
    bool otherVersionNames(const QString& path) const;

    // The long-job slot and the three endings of a job.
    MainTask runActivity(ActivityOperation operation, std::optional<ProjectStatus> status,
                         std::stop_token token);
    void endActivitySucceeded();
    void endActivityCancelled();
    void endActivityFailed(std::exception_ptr failure, std::optional<ProjectStatus> statusAtStart);
    // The ending's one change: the failure the job leaves, if any, and the status.
    void settleProject(const std::optional<QString>& lastError, ProjectStatus status);

    // Clips and their recordings.
    struct ImportRecorder;
    void appendImportedClips(const QList<VideoAsset>& clips);
    void reportImportAndSave(const QStringList& messages);
    // One assignment changing the cut with this id; none when no cut has it.
    void changeSegment(const QUuid& segmentID, const std::function<void(VideoSegment&)>& change);
    void refreshAssetLocations();
    // Looks for the clips' recordings on a worker and takes in what it found: the answers
    // for isAssetMissing and, when asked, the renewed locations.
    MainTask runAssetSearch(QList<VideoAsset> clips, ProjectStore store, QUuid projectID,
                            bool renewLocations);
    void renewAssetLocation(const QUuid& clipID, const AssetStorage& searched,
                            const AssetStorage& renewed);

    // Preview.
    void rebuildPreview(bool immediately);
    MainTask runPreviewBuild(StudioProject project, ProjectStore store, SafeArea safeArea,
                             bool immediately, std::stop_token token);
    void renderCaptions();
    // The caption images of the project as it is now, for a preview of that length.
    QList<RenderedCaption> captionImages(double duration) const;
    void observePlayer();

    // Export.
    Async<void> runExport(StudioProject project, ExportSettings settings, ProjectStore store,
                          std::stop_token token);
    void showExportProgress(double fraction);

    // Voiceover.
    std::unique_ptr<VoiceoverProvider> voiceoverProvider(const QString& providerID) const;
    // The project's "audio" folder, where its voiceover files lie.
    QString voiceoverFolder() const;
    // Deletes a voiceover file the project named; a name that leads out of the folder, a file
    // the other version on disk names, or a file that cannot be removed, is left alone.
    void removeVoiceoverFile(const QString& audioFolder,
                             const std::optional<QString>& fileName) const;
    // Deletes the files of replaced voiceovers that the document just saved no longer names.
    void removeReplacedVoiceovers(const StudioProject& saved);
    Async<void> runVoiceover(std::shared_ptr<const VoiceoverProvider> provider,
                             VoiceoverSettings settings, QString audioFolder, QString script,
                             QString voiceID, std::stop_token token);

    // AI: the provider of the requests and the bodies of the analysis, concepts and plan jobs.
    // The selected provider and its model; throws what making the provider throws.
    AIProviderChoice chooseAIProvider() const;
    // The same, or nothing with the failure shown in errorMessage.
    std::optional<AIProviderChoice> chooseAIProviderOrShowFailure();
    // New concepts: no saved plan survives them, and the first one is chosen.
    static void replaceConcepts(StudioProject& project, const QList<VideoConcept>& concepts);
    // What the answer's usage cost at the model's list price; none when either is unknown.
    static std::optional<double> usageCostUSD(const std::optional<AIUsage>& usage,
                                              const QString& model);
    Async<void> runAnalysisJob(StudioProject project, ProjectStore store, VideoContext context,
                               AIProviderChoice choice, std::stop_token token);
    Async<void> runConceptsJob(FootageAnalysis analysis, VideoContext context,
                               AIProviderChoice choice, std::stop_token token);
    Async<void> runPlanJob(EditingPlanRequest request, std::stop_token token);

    // The timeline applied with `alongside` (when given) making the action's other changes in
    // the same assignment.
    using ProjectChange = std::function<void(StudioProject&)>;
    void applyTimelineWith(QList<VideoSegment> cuts, QList<CaptionSegment> captions,
                           const ProjectChange& alongside);
    // Create Video and the standard edit as if `alongside` (when given) had changed the project
    // first, its change made in the same assignment as theirs, or on its own where they make
    // none.
    void changeProjectAlone(const ProjectChange& alongside);
    StudioProject projectWith(const ProjectChange& alongside) const;
    void createVideoWith(bool regenerate, const ProjectChange& alongside);
    void createStandardEditWith(const QString& notice, const ProjectChange& alongside);
    QString planSignatureOf(const StudioProject& project, const VideoConcept& videoConcept) const;

    // Transcription.
    Async<void> transcriptionJob(ClipTranscriptionRequest request, std::stop_token token);

    // Published state, in the order of its accessors.
    StudioProject project_;
    QList<RenderedCaption> captions_;
    double previewDuration_ = 0;
    std::optional<QString> previewError_;
    bool isPreviewReady_ = false;
    double currentTime_ = 0;
    bool isPlaying_ = false;
    std::optional<StudioActivity> activity_;
    std::optional<QString> errorMessage_;
    QStringList notices_;
    std::optional<QUuid> selectedSegmentID_;
    std::optional<UploadConfirmation> confirmation_;
    std::optional<ExportResult> exportResult_;
    QString previewPresetID_;

    StudioServices services_;
    bool isClosed_ = false;
    // The project file as this controller last read or wrote it, the document it held then,
    // and the copy its saves go to once someone else changed the file.
    ProjectFileVersion savedVersion_;
    StudioProject savedDocument_;
    std::optional<QString> keptCopyName_;
    // Task slots: a stop source per running or pending task; stopping it cancels the task.
    std::optional<std::stop_source> saveTask_;
    std::optional<std::stop_source> activityTask_;

    // Clips.
    AssetAvailability assetAvailability_;

    // Preview: the player, its build task and its position and end reports while they
    // reach the controller.
    std::unique_ptr<PreviewPlayer> player_;
    std::optional<std::stop_source> previewTask_;
    QMetaObject::Connection timeObserver_;
    QMetaObject::Connection endObserver_;

    // Voiceover: the player of the last listening, and the files of the voiceovers that new
    // ones replaced, kept until a saved project file names another.
    std::unique_ptr<AudioFilePlayer> voicePreview_;
    QStringList replacedVoiceovers_;
};

} // namespace tavrin
