#include "app/TavrinApp.h"

#include "app/Appearance.h"
#include "app/MainWindow.h"
#include "model/PreferenceKey.h"
#include "model/Preferences.h"
#include "studio/AppState.h"

namespace tavrin {

TavrinApp::TavrinApp(AppServices services, bool harness)
    : app_(std::make_unique<AppState>(std::move(services))) {
    applyAppearancePreference();
    connect(&app_->preferences(), &PreferenceStore::changed, this, [this](const QString& key) {
        if (key == PreferenceKey::appearance)
            applyAppearancePreference();
    });
    window_ = std::make_unique<MainWindow>(*app_, harness);
}

TavrinApp::~TavrinApp() = default;

void TavrinApp::applyAppearancePreference() {
    applyAppearance(Preferences::appearance(app_->preferences()));
}

} // namespace tavrin
