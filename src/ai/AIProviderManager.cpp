/*
 * Turns stored choices and keys into working AI clients: the preferences supply provider and model
 * ids, the secret store supplies the key, and the factory methods combine these with the base
 * URLs. Keys are read in two ways: readAPIKey lets the store's exception through, while
 * apiKeyForProvider wraps it and turns that exception into no key. makeProvider uses the throwing
 * form; the capability search and the speech factories use the quiet one and answer with nothing.
 * Saving and removing change the secret store first and the verified mark second.
 */
#include "ai/AIProviderManager.h"

#include "ai/speech/OpenAIRealtimeVoiceoverService.h"
#include "ai/speech/OpenAITranscriptionService.h"
#include "ai/speech/OpenAIVoiceoverService.h"
#include "ai/vendors/AIError.h"
#include "ai/vendors/APIKeyText.h"
#include "ai/vendors/ClaudeProvider.h"
#include "ai/vendors/OpenAIProvider.h"
#include "model/PreferenceKey.h"
#include "model/PreferenceStore.h"
#include "storage/SecretStore.h"

#include <utility>

namespace tavrin {
AIProviderManager::AIProviderManager(std::shared_ptr<SecretStore> secrets,
                                     std::shared_ptr<HTTPClient> http,
                                     std::shared_ptr<PreferenceStore> defaults, AIBaseURLs baseURLs)
    : secrets_(std::move(secrets)), http_(std::move(http)), defaults_(std::move(defaults)),
      baseURLs_(std::move(baseURLs)) {}

QString AIProviderManager::selectedProviderID() const {
    const QString stored = defaults_->string(PreferenceKey::aiProviderID).value_or(QString());
    // An id the catalogue does not know is only passed over here: it stays in the preferences and
    // is checked again on the next call.
    if (descriptorForProvider(stored))
        return stored;
    return AIProviderDescriptor::openAI().id;
}

std::optional<AIProviderDescriptor>
AIProviderManager::descriptorForProvider(const QString& providerID) {
    for (const AIProviderDescriptor& descriptor : AIProviderDescriptor::all()) {
        if (descriptor.id == providerID)
            return descriptor;
    }
    return std::nullopt;
}

std::optional<QString> AIProviderManager::modelForProvider(const QString& providerID) const {
    // No model name has spaces at its ends; a hand-edited settings file may.
    const QString stored =
        defaults_->string(PreferenceKey::aiModel(providerID)).value_or(QString()).trimmed();
    // The stored model is not checked against the catalogue, so it is returned even for an unknown
    // provider id. Text of spaces alone trims to nothing and falls through to the default.
    if (!stored.isEmpty())
        return stored;
    if (const std::optional<AIProviderDescriptor> descriptor = descriptorForProvider(providerID))
        return descriptor->defaultModel;
    return std::nullopt;
}

std::optional<QString> AIProviderManager::apiKeyForProvider(const QString& providerID) const {
    try {
        return readAPIKey(providerID);
    } catch (const std::exception&) {
        // A locked or unavailable store reads as no key; the user then sees missingKey.
        return std::nullopt;
    }
}

std::optional<QString> AIProviderManager::readAPIKey(const QString& providerID) const {
    std::optional<QString> key = secrets_->read(apiKeyAccount(providerID));
    // Empty text counts as no key, so callers need to test only the optional.
    if (!key || key->isEmpty())
        return std::nullopt;
    return key;
}

bool AIProviderManager::hasAPIKey(const QString& providerID) const {
    return apiKeyForProvider(providerID).has_value();
}

bool AIProviderManager::isReadingAPIKey(const QString& providerID) const {
    return secrets_->isAwaitingAnswer(apiKeyAccount(providerID));
}

void AIProviderManager::observeStoredKeys(QObject* context, std::function<void()> changed) const {
    secrets_->observeAnswers(context, std::move(changed));
}

void AIProviderManager::saveAPIKey(const QString& key, const QString& providerID) const {
    const QString trimmed = key.trimmed();
    // Runs on the trimmed text and before the write: a pasted key ending in a newline passes, and
    // a rejected one leaves the old key and its mark in place.
    requireHeaderSafeAPIKey(trimmed);
    secrets_->write(trimmed, apiKeyAccount(providerID));
    // The mark belonged to the key just replaced, so it must not carry over to the new one.
    defaults_->setValue(PreferenceKey::aiVerified(providerID), false);
}

void AIProviderManager::removeAPIKey(const QString& providerID) const {
    secrets_->remove(apiKeyAccount(providerID));
    defaults_->setValue(PreferenceKey::aiVerified(providerID), false);
}

std::unique_ptr<AIProvider>
AIProviderManager::makeProvider(const QString& providerID,
                                const std::optional<QString>& key) const {
    // A key given by the caller wins and the store is then not read, so a locked keyring cannot
    // fail that call.
    const std::optional<QString> apiKey = key ? key : readAPIKey(providerID);
    if (!apiKey)
        throw AIError(AIError::Kind::missingKey);
    if (providerID == AIProviderDescriptor::openAI().id)
        return std::make_unique<OpenAIProvider>(AIProviderDescriptor::openAI(), *apiKey, http_,
                                                baseURLs_.openAI);
    if (providerID == AIProviderDescriptor::anthropic().id)
        return std::make_unique<ClaudeProvider>(AIProviderDescriptor::anthropic(), *apiKey, http_,
                                                baseURLs_.anthropic);
    // Reached with a key but an id that has no branch above. A provider added to the catalogue
    // needs its own branch here too.
    throw AIError(AIError::Kind::missingKey);
}

std::optional<AIProviderDescriptor>
AIProviderManager::providerForCapability(AICapability capability) const {
    const QString selected = selectedProviderID();
    QList<QString> candidates{selected};
    for (const AIProviderDescriptor& descriptor : AIProviderDescriptor::all()) {
        if (descriptor.id != selected)
            candidates.append(descriptor.id);
    }
    for (const QString& providerID : candidates) {
        const std::optional<AIProviderDescriptor> descriptor = descriptorForProvider(providerID);
        // The key is checked last, so the store is asked only about providers that have the
        // capability. A store that fails just moves the search on to the next candidate.
        if (descriptor && descriptor->capabilities.contains(capability) &&
            apiKeyForProvider(providerID))
            return descriptor;
    }
    return std::nullopt;
}

std::unique_ptr<TranscriptionProvider>
AIProviderManager::makeTranscriptionService(const QString& model) const {
    const QString providerID = AIProviderDescriptor::openAI().id;
    const std::optional<QString> key = apiKeyForProvider(providerID);
    if (!key)
        return nullptr;
    return std::make_unique<OpenAITranscriptionService>(providerID, *key, model, http_,
                                                        baseURLs_.openAI);
}

std::unique_ptr<VoiceoverProvider>
AIProviderManager::makeVoiceoverService(const QString& model) const {
    // Uses OpenAI's key whichever provider is selected.
    const std::optional<QString> key = apiKeyForProvider(AIProviderDescriptor::openAI().id);
    if (!key)
        return nullptr;
    return makeOpenAIVoice(*key, model);
}

std::unique_ptr<VoiceoverProvider> AIProviderManager::makeVoiceLister(const QString& model) const {
    // Reads no stored key, so unlike makeVoiceoverService it gives a client even when none is
    // stored.
    return makeOpenAIVoice(QString(), model);
}

std::unique_ptr<VoiceoverProvider> AIProviderManager::makeOpenAIVoice(const QString& key,
                                                                      const QString& model) const {
    if (OpenAIRealtimeVoiceoverService::speaksWithModel(model))
        return std::make_unique<OpenAIRealtimeVoiceoverService>(key, model, baseURLs_.openAI);
    return std::make_unique<OpenAIVoiceoverService>(key, model, http_, baseURLs_.openAI);
}

QString AIProviderManager::apiKeyAccount(const QString& providerID) {
    // Reading, saving and removing all build the account name here, "openai" giving
    // "api-key.openai". Changing the prefix would leave keys already stored out of reach.
    return QStringLiteral("api-key.") + providerID;
}

} // namespace tavrin
