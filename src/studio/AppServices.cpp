#include "studio/AppServices.h"

#include "ai/http/CurlHTTPClient.h"
#include "ai/speech/EspeakSpeechEngine.h"
#include "async/EventLoopDelayTimer.h"
#include "media/playback/PreviewPlayer.h"
#include "model/AppIdentity.h"
#include "model/SettingsPreferenceStore.h"
#include "storage/BackgroundSecretStore.h"
#include "storage/InMemorySecretStore.h"
#include "storage/KeychainStore.h"
#include "storage/ScratchFolder.h"
#include "storage/SecretServiceBackend.h"
#include "studio/TestHarness.h"

namespace tavrin {

AppServices AppServices::forApplication() {
    AppServices services;
    services.preferences = std::make_shared<SettingsPreferenceStore>();
    // Under the test harness keys never reach the user's keyring.
    if (isRunningTests())
        services.secrets = std::make_shared<InMemorySecretStore>();
    else
        services.secrets = keyring(std::make_shared<SecretServiceBackend>());
    services.http = std::make_shared<CurlHTTPClient>();
    services.baseURLs = AIBaseURLs::fromEnvironment();
    services.speechEngine = std::make_shared<EspeakSpeechEngine>();
    services.scratchParent = ScratchFolder::defaultParent();
    services.makePlayer = [] { return std::make_unique<PreviewPlayer>(); };
    services.delays = std::make_shared<EventLoopDelayTimer>();
    return services;
}

std::shared_ptr<SecretStore> AppServices::keyring(std::shared_ptr<KeychainBackend> backend) {
    // The keyring may take long to answer; the window must never wait for it.
    return std::make_shared<BackgroundSecretStore>(
        std::make_shared<KeychainStore>(QString::fromLatin1(kAppIdentifier), std::move(backend)));
}

} // namespace tavrin
