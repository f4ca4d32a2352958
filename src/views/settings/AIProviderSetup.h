#pragma once

#include "ai/AIProviderManager.h"
#include "ai/vendors/AIModelInfo.h"
#include "ai/vendors/AIProviderDescriptor.h"
#include "views/settings/ConnectionState.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <stop_token>

namespace tavrin {

class PreferenceStore;

// The key and model work of the AI Providers page for the provider chosen in
// "ai.providerID": the typed key, the status line, the loaded model list and the chosen
// model, with save, remove and the connection test. The typed key lives only here, in
// memory, until it is saved, tested successfully or the provider changes; it is never
// logged.
class AIProviderSetup : public QObject {
    Q_OBJECT

public:
    AIProviderSetup(PreferenceStore& preferences, AIProviderManager providers,
                    QObject* parent = nullptr);
    // A test still running is stopped; its result is dropped.
    ~AIProviderSetup() override;

    // The stored "ai.providerID" as it stands, "openai" when nothing is stored.
    QString providerID() const;
    // The catalogue entry of providerID, else OpenAI's.
    AIProviderDescriptor currentProvider() const;

    const QString& keyInput() const { return keyInput_; }
    void setKeyInput(const QString& text);
    const ConnectionState& state() const { return state_; }
    const QList<AIModelInfo>& models() const { return models_; }
    const QString& model() const { return model_; }
    // A changed model is stored at once in "ai.model.<providerID>".
    void setModel(const QString& modelID);

    // Whether a key is stored for the provider, as last read from the secret store (when
    // the page is shown, the provider changes, the keyring answers late, or a key is saved,
    // tested or removed). A store that cannot be read (a locked keyring) or has not answered
    // yet counts as holding none, and the status says why.
    bool hasStoredKey() const { return keyStored_; }
    bool canTestConnection() const;
    bool canSaveKey() const;
    bool canRemoveKey() const;

    // Empties the typed key and the model list, takes the provider's stored model and
    // shows whether a key is stored. Runs when the page is shown and when the provider
    // changes; a test still running then no longer reports here.
    void reload();
    // Both ask the keyring on a worker thread; the status follows when it has answered.
    void saveKey();
    void removeKey();
    // Lists the models the typed key (else the stored one) can use, on a worker thread;
    // on success a typed key is saved and the model and verified flag are stored.
    void testConnection();

signals:
    // Anything the page shows changed.
    void changed();
    // The secret store was read again: which providers hold a key may have changed.
    void storedKeysChanged();

private:
    struct TestOutcome;

    void setState(ConnectionState state);
    void readStoredKey();
    // The status says what the secret store said last: reading, its failure, or whether a
    // key is stored; it follows the store's late answers until something else is shown.
    void showStoredKeyState();
    void finishTest(const QString& testedID, const QString& typedKey, const TestOutcome& outcome);
    void takeModels(const QString& testedID, const QList<AIModelInfo>& models);
    void chooseModelFromList();
    // Saves the key, then empties the typed key and runs `stored`; a failure shows in the
    // status line.
    void storeKey(const QString& key, const QString& id, const std::function<void()>& stored);
    // Runs the change on a worker, then `done` on the main thread unless it failed or the
    // page was reloaded meanwhile.
    void changeStoredKeys(const std::function<void(const AIProviderManager&)>& change,
                          const std::function<void()>& done);

    PreferenceStore& preferences_;
    AIProviderManager providers_;
    QString keyInput_;
    ConnectionState state_;
    QList<AIModelInfo> models_;
    QString model_;
    QString shownProviderID_;
    bool keyStored_ = false;
    // Why the secret store could not be read at the last look; empty when it could.
    QString readFailure_;
    // The store had not answered yet at the last look.
    bool keyReading_ = false;
    // The status shows the stored key's state, so a late answer of the store replaces it.
    bool statusFollowsStore_ = false;
    // Bumped by every reload: a test that started before reports to nobody.
    quint64 generation_ = 0;
    std::stop_source stopTests_;
};

} // namespace tavrin
