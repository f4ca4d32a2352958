#pragma once

#include "ai/vendors/AIBaseURLs.h"
#include "storage/PosixFileSystemCalls.h"

#include <QString>

#include <functional>
#include <memory>

namespace tavrin {

class DelayTimer;
class HTTPClient;
class KeychainBackend;
class PreferenceStore;
class PreviewPlayer;
class SecretStore;
class SpeechEngine;

// The collaborators the application object works with and hands on, in part, to the
// studio controller it opens. The application makes the real ones once at start; tests
// pass fakes.
struct AppServices {
    std::shared_ptr<PreferenceStore> preferences;
    std::shared_ptr<SecretStore> secrets;
    std::shared_ptr<HTTPClient> http;
    AIBaseURLs baseURLs;
    // The engine behind the system voice.
    std::shared_ptr<SpeechEngine> speechEngine;
    // Where the private folder for short-lived work files (extracted audio) is made
    // (ScratchFolder's parent); it is measured and cleared with the preview caches.
    QString scratchParent;
    // Makes the player of a newly opened project's preview.
    std::function<std::unique_ptr<PreviewPlayer>()> makePlayer;
    // Times the waits of the studio controllers it opens (autosave, preview rebuild).
    std::shared_ptr<DelayTimer> delays;
    // The calls project locks are taken with: the system's own unless a test stands in
    // others (a file system without locks, say).
    std::shared_ptr<const FileSystemCalls> fileSystemCalls =
        std::make_shared<PosixFileSystemCalls>();

    // The application's own: the user's settings file, the keyring (in memory in harness
    // mode), one curl client, espeak-ng, the machine's sound device, the event loop's timers.
    static AppServices forApplication();
    // The keyring as the application reads and writes keys, on the given backend (the
    // Secret Service in the application).
    static std::shared_ptr<SecretStore> keyring(std::shared_ptr<KeychainBackend> backend);
};

} // namespace tavrin
