#include "studio/AppState.h"

#include "model/Preferences.h"
#include "studio/StudioViewModel.h"

namespace tavrin {

AppState::AppState(AppServices services, std::optional<QString> workspace, QObject* parent)
    : QObject(parent), services_(std::move(services)),
      providers_(services_.secrets, services_.http, services_.preferences, services_.baseURLs),
      store_(std::make_unique<ProjectStore>(workspace.value_or(Preferences::workspaceURL(
          *services_.preferences, ProjectStore::defaultWorkspaceURL())))) {
    Preferences::registerDefaults(*services_.preferences);
}

AppState::~AppState() = default;

bool AppState::isRunningTests() {
    return false;
}

void AppState::setSection(SidebarSection section) {
    section_ = section;
    emit sectionChanged();
}

void AppState::setErrorMessage(std::optional<QString> message) {
    errorMessage_ = std::move(message);
    emit errorMessageChanged();
}

void AppState::reloadProjects() {}
void AppState::setWorkspace(const std::optional<QString>&) {}
void AppState::closeStudio() {}
Async<void> AppState::createProject(QString, ProductDetails, QStringList) {
    co_return;
}
void AppState::openProject(const StudioProject&) {}
void AppState::renameProject(const StudioProject&, const QString&) {}
void AppState::duplicateProject(const StudioProject&) {}
void AppState::trashProject(const StudioProject&) {}
std::optional<QString> AppState::thumbnailURL(const StudioProject&) const {
    return {};
}
void AppState::replaceProject(const StudioProject&) {}
qint64 AppState::previewCacheSize() const {
    return 0;
}
void AppState::clearPreviewCaches() {}

} // namespace tavrin
