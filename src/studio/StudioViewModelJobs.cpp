#include "studio/StudioViewModel.h"

#include "media/export/ExportError.h"
#include "model/Cancellation.h"
#include "model/RestingStatus.h"
#include "storage/DiagnosticsLog.h"
#include "studio/ErrorDescription.h"

#include <QPointer>

namespace tavrin {

namespace {

// The log line of a failed export: the system's own reason where the error carries one.
void logExportFailure(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const ExportError& error) {
        const QString detail =
            error.kind() == ExportError::Kind::failed ? error.underlying() : error.message();
        logError(QStringLiteral("Export: ") + detail);
    } catch (...) {
    }
}

} // namespace

void StudioViewModel::startActivity(const QString& label, std::optional<ProjectStatus> status,
                                    ActivityOperation operation) {
    if (activity_)
        return;
    setActivity(StudioActivity{label, std::nullopt});
    if (status)
        changeProject([&](StudioProject& project) { project.status = *status; });
    // The previous job's source is dropped, not stopped: that job has ended by now.
    activityTask_.emplace();
    runActivity(std::move(operation), status, activityTask_->get_token());
}

void StudioViewModel::cancelActivity() {
    // An import shows as the activity too, but it is not a job: it runs on to its end.
    if (activityTask_)
        activityTask_->request_stop();
}

MainTask StudioViewModel::runActivity(ActivityOperation operation,
                                      std::optional<ProjectStatus> status, std::stop_token token) {
    QPointer<StudioViewModel> self(this);
    std::exception_ptr failure;
    bool cancelled = false;
    try {
        co_await operation(token);
    } catch (const Cancelled&) {
        cancelled = true;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        self->endActivityFailed(failure, status);
    else if (cancelled)
        self->endActivityCancelled();
    else
        self->endActivitySucceeded();
}

void StudioViewModel::endActivitySucceeded() {
    settleProject(std::nullopt, derivedStatus(project_));
    setActivity(std::nullopt);
    saveNow();
}

void StudioViewModel::endActivityCancelled() {
    settleProject(project_.lastErrorMessage, derivedStatus(project_));
    setActivity(std::nullopt);
    saveNow();
}

void StudioViewModel::endActivityFailed(std::exception_ptr failure,
                                        std::optional<ProjectStatus> statusAtStart) {
    logExportFailure(failure);
    const QString description = userFacingDescription(failure);
    setErrorMessage(description);
    // Only a job that marked the project at its start leaves it failed.
    settleProject(description, statusAtStart ? ProjectStatus::failed : derivedStatus(project_));
    setActivity(std::nullopt);
    saveNow();
}

void StudioViewModel::settleProject(const std::optional<QString>& lastError, ProjectStatus status) {
    // A job that left both as they are needs no change of the document.
    if (project_.lastErrorMessage == lastError && project_.status == status)
        return;
    changeProject([&](StudioProject& project) {
        project.lastErrorMessage = lastError;
        project.status = status;
    });
}

ProjectStatus StudioViewModel::derivedStatus(const StudioProject& project) {
    return restingStatus(project);
}

} // namespace tavrin
