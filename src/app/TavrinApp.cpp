/*
 * Builds the shared state, installs the application-wide event filters, applies the appearance and
 * only then creates the main window, so the window starts in the right look.
 */
#include "app/TavrinApp.h"

#include "app/Appearance.h"
#include "app/MainWindow.h"
#include "model/PreferenceKey.h"
#include "model/Preferences.h"
#include "studio/AppState.h"
#include "views/shared/KeyboardNavigation.h"
#include "views/shared/WheelGuard.h"

#include <QCoreApplication>

namespace tavrin {

TavrinApp::TavrinApp(AppServices services, bool harness)
    : app_(std::make_unique<AppState>(std::move(services))) {
    // Before any window: the guard sets the focus rule of each control as it is polished.
    QCoreApplication::instance()->installEventFilter(new WheelGuard(this));
    // Qt runs the filter installed last first, so this one sees each event before the wheel guard.
    QCoreApplication::instance()->installEventFilter(new KeyboardNavigation(this));
    applyAppearancePreference();
    connect(&app_->preferences(), &PreferenceStore::changed, this, [this](const QString& key) {
        if (key == PreferenceKey::appearance)
            applyAppearancePreference();
    });
    window_ = std::make_unique<MainWindow>(*app_, harness);
}

// Defined here, where both owned types are complete. The window, declared last, goes before the
// state it refers to.
TavrinApp::~TavrinApp() = default;

void TavrinApp::applyAppearancePreference() {
    applyAppearance(Preferences::appearance(app_->preferences()));
}

} // namespace tavrin
