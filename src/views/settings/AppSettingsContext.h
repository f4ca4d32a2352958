#pragma once

#include "views/settings/SettingsContext.h"

namespace tavrin {

class AppState;

// The settings window's collaborators taken from the application object: its preferences,
// keyring, provider manager and system voice engine, and its workspace operations. The
// application object must outlive the window.
SettingsContext appSettingsContext(AppState& app);

} // namespace tavrin
