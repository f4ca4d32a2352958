#include "views/settings/AppSettingsContext.h"

#include "studio/AppState.h"
#include "views/settings/WorkspaceActions.h"

namespace tavrin {
namespace {

// The General page's workspace operations, answered by the application object.
class AppWorkspaceActions final : public WorkspaceActions {
public:
    explicit AppWorkspaceActions(AppState& app) : app_(app) {}

    void setWorkspace(std::optional<QString> folder) override { app_.setWorkspace(folder); }
    qint64 previewCacheSize() const override { return app_.previewCacheSize(); }
    void clearPreviewCaches() override { app_.clearPreviewCaches(); }

private:
    AppState& app_;
};

} // namespace

SettingsContext appSettingsContext(AppState& app) {
    return SettingsContext{
        .preferences = &app.preferences(),
        .providers = app.providers(),
        .workspace = std::make_shared<AppWorkspaceActions>(app),
        .chooseFolder = chooseFolder,
        .speechEngine = app.services().speechEngine,
    };
}

} // namespace tavrin
