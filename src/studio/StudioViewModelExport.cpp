/*
 * Exports the project to a video file as an activity job and records the outcome in the project.
 * The job works on copies of the project, settings and store, so edits made during rendering do
 * not reach the file. Progress travels from the worker threads to the main thread, where it
 * becomes the activity's label and fraction.
 */
#include "studio/StudioViewModel.h"

#include "async/Background.h"
#include "media/export/ProjectExport.h"
#include "media/playback/PreviewPlayer.h"
#include "model/StoredDate.h"
#include "storage/DiagnosticsLog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMetaObject>
#include <QPointer>

namespace tavrin {

namespace {

const QString kRenderingLabel = QStringLiteral("Rendering video");
const QString kWritingLabel = QStringLiteral("Exporting MP4");
// From here on the picture is rendered and the file is being finished.
constexpr double kWritingFraction = 0.99;

// The movie is in place and recorded; only the file beside it is missing.
QString subtitleFailureMessage(const FileOperationError& failure) {
    const QString said =
        QStringLiteral("The video was exported, but its subtitle file couldn\u2019t be saved.");
    if (failure.cause() == FileFailureCause::noSpace)
        return said + QStringLiteral(" Check available storage.");
    return said;
}

// The preset comes from the settings, but duration and size come from the result, so the record
// describes the file as it was written.
ExportRecord exportRecord(const ExportResult& result, const ExportSettings& settings) {
    ExportRecord record;
    record.id = QUuid::createUuid();
    record.date = currentStoredDate();
    record.filePath = result.filePath;
    record.presetID = settings.presetID;
    record.duration = result.duration;
    record.width = result.width;
    record.height = result.height;
    record.fileSizeBytes = result.fileSizeBytes;
    return record;
}

} // namespace

void StudioViewModel::exportVideo(const ExportSettings& settings) {
    // The previous result is cleared first, so it cannot pass for the outcome of this export.
    setExportResult(std::nullopt);
    StudioProject project = project_;
    ProjectStore store = services_.store;
    player().pause();
    // Passing a status marks the project as exporting, and also means that a failure leaves it
    // marked as failed.
    startActivity(kRenderingLabel, ProjectStatus::exporting,
                  [this, project, settings, store](std::stop_token token) {
                      return runExport(project, settings, store, token);
                  });
}

Async<void> StudioViewModel::runExport(StudioProject project, ExportSettings settings,
                                       ProjectStore store, std::stop_token token) {
    QPointer<StudioViewModel> self(this);
    // Reports come from the export's own threads; each is carried to the main thread alone.
    auto progress = [self](double fraction) {
        // The pointer is tested inside the queued call, on the main thread, because the view model
        // may be gone by the time the call runs. The application object is the target, so delivery
        // does not depend on the view model.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, fraction] {
                if (self)
                    self->showExportProgress(fraction);
            },
            Qt::QueuedConnection);
    };
    // The exporter is copied out of the services, so the background work never reaches back into
    // this object.
    auto work = [exporter = services_.exportProject, project, settings, store, progress, token] {
        return exporter(project, settings, progress, store, token);
    };
    const ProjectExportResult result = co_await background(work);
    if (!self)
        co_return;
    changeProject([&](StudioProject& project) {
        // Newest first.
        project.exports.prepend(exportRecord(result.video, settings));
    });
    setExportResult(result.video);
    // A subtitle failure is reported rather than thrown, so the job still ends as a success and
    // the record above stays.
    if (result.subtitleFailure) {
        logError(QStringLiteral("Export: subtitle file: ") + result.subtitleFailure->reason());
        setErrorMessage(subtitleFailureMessage(*result.subtitleFailure));
    }
}

void StudioViewModel::showExportProgress(double fraction) {
    // A queued report can arrive after the job has ended. Setting an activity then would revive
    // it, and startActivity refuses new jobs while one is set.
    if (!activity_)
        return;
    setActivity(
        StudioActivity{fraction < kWritingFraction ? kRenderingLabel : kWritingLabel, fraction});
}

} // namespace tavrin
