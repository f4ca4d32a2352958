#pragma once

#include "ai/AIProviderManager.h"
#include "media/export/ProjectExport.h"
#include "media/import/VideoImporter.h"
#include "storage/ProjectStore.h"
#include "studio/RunningImports.h"

#include <QPointer>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <stop_token>

namespace tavrin {

class DelayTimer;
class PreferenceStore;
class ProjectLock;
class SpeechEngine;

// What the studio controller works with. The application object makes it for the project
// it opens; tests make it of fakes.
struct StudioServices {
    // The workspace the open project belongs to.
    ProjectStore store;
    std::shared_ptr<PreferenceStore> preferences;
    // Hands out ready AI clients (chat, transcription, voices); keys stay inside it.
    AIProviderManager providers;
    // The engine behind the system voice.
    std::shared_ptr<SpeechEngine> speechEngine;
    // Where the private folder for short-lived work files (extracted audio) is made.
    QString scratchParent;
    // Told of every copy of the project written to disk, so the library shows it; may be
    // empty.
    std::function<void(const StudioProject&)> projectSaved;
    // Times the autosave and the preview rebuild that follow a run of edits.
    std::shared_ptr<DelayTimer> delays;
    // Keeps the project to this application while the controller has it open, and while an
    // import it started runs on; may be empty.
    std::shared_ptr<const ProjectLock> projectLock;
    // Takes what an import made when it ends after its controller was closed, to record it
    // wherever the project is then (the store the import wrote into, the project's id).
    // May be empty: the controller then records it itself, or on disk once it is gone.
    std::function<void(const ProjectStore&, const QUuid&, const ImportOutcome&)> importOutlived;
    // Counts each import from its start until what it made is recorded, so that the
    // application waits for it before it ends; may be empty.
    QPointer<RunningImports> runningImports;
    // Exports a project: the media pipeline's entry, writing through the system's own calls
    // unless a test stands in calls that fail.
    std::function<ProjectExportResult(const StudioProject&, const ExportSettings&,
                                      const std::function<void(double)>&, const ProjectStore&,
                                      std::stop_token)>
        exportProject = [](const StudioProject& project, const ExportSettings& settings,
                           const std::function<void(double)>& progress, const ProjectStore& store,
                           std::stop_token token) {
            return tavrin::exportProject(project, settings, progress, store, std::move(token));
        };
};

} // namespace tavrin
