#pragma once

#include "ai/support/FakeHTTPClient.h"
#include "ai/support/FakeSpeechEngine.h"
#include "model/InMemoryPreferenceStore.h"
#include "storage/InMemorySecretStore.h"
#include "storage/support/TemporaryHome.h"
#include "studio/AppServices.h"
#include "studio/AppState.h"
#include "studio/StudioServices.h"
#include "studio/support/EventLoopTestDelayTimer.h"

#include <QString>

#include <functional>
#include <memory>

namespace tavrin::testing {

// Everything an application object or a studio controller needs, made of fakes: a
// throwaway home with a workspace folder in it, preferences and keys in memory, an HTTP
// client that answers what a test tells it, a speech engine without espeak, preview
// players that play silently on the steady clock, and the event loop's timers for the
// studio's delays (a test that decides when they end puts a ManualDelayTimer in `delays`
// before it makes any services).
//
// What the objects made on it leave running ends when it goes, as it would in the
// application: declare it before them, so that they are gone by then.
class StudioTestEnvironment {
public:
    StudioTestEnvironment();
    StudioTestEnvironment(const StudioTestEnvironment&) = delete;
    StudioTestEnvironment& operator=(const StudioTestEnvironment&) = delete;
    ~StudioTestEnvironment();

    AppServices services() const;
    // An application object on the workspace folder, once its first listing is in.
    std::unique_ptr<AppState> makeAppState() const;
    // What a studio controller of a project in the workspace folder works with, without an
    // application object: the preferences' defaults are registered and saves reach no
    // library.
    StudioServices studioServices() const;
    ProjectStore store() const;
    // On the fake keys, preferences and network, with `baseURLs`.
    AIProviderManager providers() const;
    // Processes events until `done` holds; false after the patience ran out.
    static bool waitUntil(const std::function<bool()>& done, int patienceMs = 10000);
    // Waits until the studio's workers have ended everything they were given, and handles
    // what they handed back to the main thread: what has not happened by then waits on a
    // timer or never will. False when the workers are still busy after the patience.
    static bool settleWorkers(int patienceMs = 10000);

    TemporaryHome home;
    QString workspace;
    std::shared_ptr<InMemoryPreferenceStore> preferences;
    std::shared_ptr<InMemorySecretStore> secrets;
    std::shared_ptr<FakeHTTPClient> http;
    std::shared_ptr<FakeSpeechEngine> speech;
    // The vendors' own unless a test points them at a fake server before making services.
    AIBaseURLs baseURLs = AIBaseURLs::defaults();
    std::shared_ptr<DelayTimer> delays = std::make_shared<EventLoopTestDelayTimer>();
};

} // namespace tavrin::testing
