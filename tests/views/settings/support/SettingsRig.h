#pragma once

#include "ai/AIProviderManager.h"
#include "ai/support/FakeHTTPClient.h"
#include "ai/support/FakeSpeechEngine.h"
#include "model/InMemoryPreferenceStore.h"
#include "storage/InMemorySecretStore.h"
#include "views/settings/SettingsContext.h"
#include "views/settings/support/SettingsProbe.h"

#include <memory>

namespace tavrin::testing {

// A choice in a page's control and what making it must store in the key.
struct ChoiceWrite {
    QString control;
    QString choice;
    QString key;
    QVariant value;
};

// Everything the settings window takes, held in memory: preferences with the registered
// defaults, keys, a scripted network, the workspace operations, the folder panel and the
// system voice's engine.
struct SettingsRig {
    SettingsRig();

    SettingsContext context();
    // What the preference holds now (its registered default when nothing is stored), or an
    // invalid value.
    QVariant stored(const QString& key) const;
    // Makes each choice in turn and checks its key right after.
    void expectChoicesWrite(QWidget& page, const QList<ChoiceWrite>& writes) const;

    std::shared_ptr<InMemoryPreferenceStore> preferences;
    std::shared_ptr<InMemorySecretStore> secrets = std::make_shared<InMemorySecretStore>();
    std::shared_ptr<FakeHTTPClient> http = std::make_shared<FakeHTTPClient>();
    AIProviderManager providers;
    std::shared_ptr<FakeWorkspaceActions> workspace;
    ScriptedFolderChooser folders;
    std::shared_ptr<FakeSpeechEngine> speech = std::make_shared<FakeSpeechEngine>();
};

} // namespace tavrin::testing
