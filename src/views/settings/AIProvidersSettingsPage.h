#pragma once

#include "ai/AIProviderManager.h"
#include "views/settings/AIProviderSetup.h"
#include "views/settings/TypedKeyDraft.h"

#include <QList>
#include <QWidget>

#include <memory>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace tavrin {

class CapabilityLine;
class ConnectionStatusLine;
class LinkLabel;
class PreferenceStore;

// The "AI Providers" settings page: the provider for written output and image analysis,
// its API key (typed, saved, tested, removed) and model, what the configured providers
// can do, the cost warning, the AI's writing language and the speech model names. A key
// typed and not saved is handed to `typedKey` when the page goes, and taken back from it
// when a page for the same provider is shown.
class AIProvidersSettingsPage : public QWidget {
    Q_OBJECT

public:
    AIProvidersSettingsPage(
        PreferenceStore& preferences, AIProviderManager providers,
        std::shared_ptr<TypedKeyDraft> typedKey = std::make_shared<TypedKeyDraft>(),
        QWidget* parent = nullptr);
    ~AIProvidersSettingsPage() override;

    AIProviderSetup& setup() { return *setup_; }

protected:
    // The key state and model are read again each time the page comes on screen after its
    // window was hidden (not when the window is merely restored from minimised).
    void showEvent(QShowEvent* event) override;

private:
    void addProviderSection(QVBoxLayout& page);
    void addSetupStepsSection(QVBoxLayout& page);
    void addCapabilitiesSection(QVBoxLayout& page);
    void addCostSection(QVBoxLayout& page);
    void addSpeechModels(QVBoxLayout& page);
    // Reads the stored state afresh, then puts back a key typed earlier for this provider.
    void reloadKeepingTypedKey();
    // The parts that follow the typed key, the status and the model list.
    void showSetup();
    void showModelChoices();
    // The parts that follow the chosen provider and which keys are stored.
    void showProvider();
    void showCapabilities();

    PreferenceStore& preferences_;
    AIProviderManager providers_;
    AIProviderSetup* setup_;
    std::shared_ptr<TypedKeyDraft> typedKey_;

    QLineEdit* keyField_ = nullptr;
    QComboBox* modelPicker_ = nullptr;
    QLabel* modelHint_ = nullptr;
    QPushButton* testButton_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* removeButton_ = nullptr;
    ConnectionStatusLine* status_ = nullptr;
    QVBoxLayout* steps_ = nullptr;
    LinkLabel* consoleLink_ = nullptr;
    QLabel* keyNote_ = nullptr;
    QList<CapabilityLine*> capabilities_;
    // True from a press of Test Connection until its test ends.
    bool testing_ = false;
};

} // namespace tavrin
