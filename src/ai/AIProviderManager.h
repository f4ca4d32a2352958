#pragma once

#include "ai/http/HTTPClient.h"
#include "ai/vendors/AIBaseURLs.h"
#include "ai/vendors/AICapability.h"
#include "ai/vendors/AIProvider.h"
#include "ai/vendors/AIProviderDescriptor.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

class PreferenceStore;
class SecretStore;
class TranscriptionProvider;
class VoiceoverProvider;

// Which AI provider the user selected, which model each provider uses, where each key
// lives, and how a provider id and a key become a working client. Keys and base URLs stay
// here: callers get ready clients. Holds nothing but its collaborators: every call reads the
// preferences and the secret store afresh. Copies share the collaborators.
class AIProviderManager {
public:
    AIProviderManager(std::shared_ptr<SecretStore> secrets, std::shared_ptr<HTTPClient> http,
                      std::shared_ptr<PreferenceStore> defaults, AIBaseURLs baseURLs);

    // Always one of the catalogue's ids; "openai" when the stored choice names none.
    QString selectedProviderID() const;
    static std::optional<AIProviderDescriptor> descriptorForProvider(const QString& providerID);
    // The stored model without spaces at its ends when not empty, else the provider's default
    // model.
    std::optional<QString> modelForProvider(const QString& providerID) const;
    // The stored key; a store that fails, nothing stored, or the empty text give nothing.
    std::optional<QString> apiKeyForProvider(const QString& providerID) const;
    // The same, but a store that fails (a locked keyring) throws its error.
    std::optional<QString> readAPIKey(const QString& providerID) const;
    bool hasAPIKey(const QString& providerID) const;
    // Whether the secret store has not answered about the provider's key yet, so that no key
    // read so far says nothing about what is stored.
    bool isReadingAPIKey(const QString& providerID) const;
    // Runs `changed` on the main thread, while `context` lives, when the secret store's
    // answer about a stored key came late and differed from the one given before.
    void observeStoredKeys(QObject* context, std::function<void()> changed) const;
    // Stores the key without white space at its ends and marks it unverified. Throws the
    // store's error, or AIError invalidKey (storing nothing) for a key that still holds
    // white space or control characters.
    void saveAPIKey(const QString& key, const QString& providerID) const;
    // Deletes the stored key and marks it unverified. Throws the store's error, leaving the
    // mark as it was.
    void removeAPIKey(const QString& providerID) const;
    // A new provider with the given key, else the stored one. Throws AIError missingKey
    // without a key or for an id outside the catalogue, and the store's error when the
    // stored key cannot be read (a locked keyring is not a missing key).
    std::unique_ptr<AIProvider> makeProvider(const QString& providerID,
                                             const std::optional<QString>& key = {}) const;
    // The first provider with the capability and a stored key, the selected one first.
    std::optional<AIProviderDescriptor> providerForCapability(AICapability capability) const;

    // OpenAI's speech to text with the stored OpenAI key; nothing without a key.
    std::unique_ptr<TranscriptionProvider> makeTranscriptionService(const QString& model) const;
    // OpenAI's voiceover with the stored OpenAI key; nothing without a key. A realtime
    // model speaks over the Realtime API, any other through the speech endpoint.
    std::unique_ptr<VoiceoverProvider> makeVoiceoverService(const QString& model) const;
    // The voices OpenAI offers with the model, for listing them: it holds no key, so it is
    // never asked to speak.
    std::unique_ptr<VoiceoverProvider> makeVoiceLister(const QString& model) const;

    // The secret-store account of a provider's key.
    static QString apiKeyAccount(const QString& providerID);

private:
    std::unique_ptr<VoiceoverProvider> makeOpenAIVoice(const QString& key,
                                                       const QString& model) const;

    std::shared_ptr<SecretStore> secrets_;
    std::shared_ptr<HTTPClient> http_;
    std::shared_ptr<PreferenceStore> defaults_;
    AIBaseURLs baseURLs_;
};

} // namespace tavrin
