#include "studio/StudioViewModel.h"

#include "async/Background.h"
#include "model/DocumentCodingError.h"
#include "model/StoredDate.h"
#include "storage/DiagnosticsLog.h"
#include "storage/FileOperationError.h"
#include "storage/NamedProjectFiles.h"
#include "storage/ProjectStoreError.h"
#include "studio/CaptionLook.h"
#include "studio/PictureSignature.h"
#include "studio/SaveFailureMessage.h"

#include <QDateTime>
#include <QDir>
#include <QPointer>

#include <chrono>

namespace tavrin {

namespace {

using namespace std::chrono_literals;

// A run of edits (a slider drag) ends in one save this long after the last of them.
constexpr auto kAutosaveDelay = 600ms;

const QString kChangedElsewhereMessage = QStringLiteral(
    "This project was changed somewhere else since you opened it, and its project file keeps "
    "those changes. Your version is saved beside it as \u201C%1\u201D in the project folder.");

// The log gets one stable number per kind of failure, whatever the system said: 100 + the file
// operation (100 making a folder, 102 writing the file), 200 + the coding failure (200 a value that
// cannot be written), 1 for anything else.
constexpr int kFileOperationCodeBase = 100;
constexpr int kDocumentCodingCodeBase = 200;
constexpr int kOtherSaveFailureCode = 1;

int saveFailureCode(const std::exception& failure) {
    if (const auto* file = dynamic_cast<const FileOperationError*>(&failure))
        return kFileOperationCodeBase + static_cast<int>(file->kind());
    if (const auto* coding = dynamic_cast<const DocumentCodingError*>(&failure))
        return kDocumentCodingCodeBase + static_cast<int>(coding->kind());
    return kOtherSaveFailureCode;
}

} // namespace

void StudioViewModel::projectDidChange(const StudioProject& previous) {
    if (project_ == previous)
        return;
    scheduleAutosave();
    if (PictureSignature::of(project_) != PictureSignature::of(previous)) {
        rebuildPreview(false); // renders the caption images as well
        return;
    }
    if (captionLookChanged(project_.timeline, previous.timeline))
        renderCaptions();
}

void StudioViewModel::scheduleAutosave() {
    if (saveTask_)
        saveTask_->request_stop();
    saveTask_.emplace();
    runAutosave(saveTask_->get_token());
}

MainTask StudioViewModel::runAutosave(std::stop_token token) {
    QPointer<StudioViewModel> self(this);
    co_await delay(*services_.delays, kAutosaveDelay);
    if (token.stop_requested() || !self)
        co_return;
    self->saveNow();
}

void StudioViewModel::saveNow() {
    if (saveTask_)
        saveTask_->request_stop();
    // The document in memory keeps its own date; only the written copy is stamped.
    StudioProject stamped = project_;
    stamped.modifiedAt = currentStoredDate();
    try {
        if (!keptCopyName_ && fileChangedElsewhere()) {
            // Nothing of ours to keep: the file's version stands, and there is nothing to say.
            if (project_ == savedDocument_)
                return;
            keepOtherVersion(stamped.modifiedAt);
        }
        if (keptCopyName_) {
            services_.store.saveKeptCopy(stamped, *keptCopyName_);
            removeReplacedVoiceovers(stamped);
            return;
        }
        savedVersion_ = services_.store.saveExisting(stamped);
        savedDocument_ = project_;
    } catch (const std::exception& failure) {
        logError(QStringLiteral("Autosave failed: ") + QString::number(saveFailureCode(failure)));
        setErrorMessage(saveFailureMessage(failure));
        return;
    }
    removeReplacedVoiceovers(stamped);
    if (services_.projectSaved)
        services_.projectSaved(stamped);
}

bool StudioViewModel::fileChangedElsewhere() const {
    const ProjectFileVersion onDisk = services_.store.fileVersion(project_.id);
    // A file that is gone holds nothing to keep.
    return onDisk != ProjectFileVersion::absent() && onDisk != savedVersion_;
}

bool StudioViewModel::otherVersionNames(const QString& path) const {
    if (!keptCopyName_ && !fileChangedElsewhere())
        return false;
    try {
        const StudioProject onDisk = services_.store.load(project_.id);
        return namedProjectFiles(services_.store.projectFolder(project_.id), onDisk)
            .contains(QDir::cleanPath(path));
    } catch (const ProjectStoreError& failure) {
        // A file that is gone names nothing; what one that cannot be read names is unknown.
        return failure.kind() != ProjectStoreError::Kind::notFound;
    }
}

void StudioViewModel::keepOtherVersion(const QDateTime& time) {
    keptCopyName_ = ProjectStore::keptCopyName(time);
    setErrorMessage(kChangedElsewhereMessage.arg(*keptCopyName_));
}

} // namespace tavrin
