#pragma once

#include "ai/AIProviderManager.h"
#include "views/shared/FolderChooser.h"

#include <memory>

namespace tavrin {

class PreferenceStore;
class SpeechEngine;
class WorkspaceActions;

// The collaborators of the settings window and its pages, all owned by the application
// and outliving the window.
struct SettingsContext {
    // The user's preferences; every control reads and writes its key here.
    PreferenceStore* preferences = nullptr;
    // Keys (saved, tested, removed), models and the voice list; built on the same
    // preferences.
    AIProviderManager providers;
    // Project location and preview caches (General page).
    std::shared_ptr<WorkspaceActions> workspace;
    // Asks for a folder (General and Export pages).
    FolderChooser chooseFolder = tavrin::chooseFolder;
    // The system voice's engine, asked only for its installed voices.
    std::shared_ptr<SpeechEngine> speechEngine;
};

} // namespace tavrin
