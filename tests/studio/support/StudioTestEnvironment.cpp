#include "studio/support/StudioTestEnvironment.h"

#include "async/Background.h"
#include "media/playback/ComposedPreviewSources.h"
#include "media/playback/NullAudioOutput.h"
#include "media/playback/PreviewPlayer.h"
#include "media/playback/SteadyPlaybackClock.h"
#include "model/Preferences.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTest>

namespace tavrin::testing {

StudioTestEnvironment::StudioTestEnvironment()
    : workspace(home.filePath(QStringLiteral("Projects"))),
      preferences(std::make_shared<InMemoryPreferenceStore>()),
      secrets(std::make_shared<InMemorySecretStore>()), http(std::make_shared<FakeHTTPClient>()),
      speech(std::make_shared<FakeSpeechEngine>()) {
    QDir().mkpath(workspace);
}

StudioTestEnvironment::~StudioTestEnvironment() {
    // A studio's coroutines wait on the main thread for a worker's result or for a delay to
    // end, and outlive their object until then. Letting them wake now, with their objects
    // gone, ends them: the timer ends its waits once its last holder lets it go.
    delays.reset();
    settleWorkers();
}

AppServices StudioTestEnvironment::services() const {
    AppServices services;
    services.preferences = preferences;
    services.secrets = secrets;
    services.http = http;
    services.baseURLs = baseURLs;
    services.speechEngine = speech;
    services.scratchParent = home.filePath(QStringLiteral("scratch"));
    services.makePlayer = [] {
        return std::make_unique<PreviewPlayer>(std::make_shared<ComposedPreviewSources>(),
                                               std::make_unique<SteadyPlaybackClock>(),
                                               std::make_unique<NullAudioOutput>());
    };
    services.delays = delays;
    return services;
}

std::unique_ptr<AppState> StudioTestEnvironment::makeAppState() const {
    auto app = std::make_unique<AppState>(services(), workspace);
    settleWorkers();
    return app;
}

StudioServices StudioTestEnvironment::studioServices() const {
    Preferences::registerDefaults(*preferences);
    const AppServices fakes = services();
    return StudioServices{
        .store = store(),
        .preferences = fakes.preferences,
        .providers = providers(),
        .speechEngine = fakes.speechEngine,
        .scratchParent = fakes.scratchParent,
        .projectSaved = {},
        .delays = fakes.delays,
        .projectLock = {},
        .importOutlived = {},
        .runningImports = {},
    };
}

ProjectStore StudioTestEnvironment::store() const {
    return ProjectStore(workspace);
}

AIProviderManager StudioTestEnvironment::providers() const {
    const AppServices fakes = services();
    return AIProviderManager(fakes.secrets, fakes.http, fakes.preferences, fakes.baseURLs);
}

bool StudioTestEnvironment::waitUntil(const std::function<bool()>& done, int patienceMs) {
    return QTest::qWaitFor(done, patienceMs);
}

bool StudioTestEnvironment::settleWorkers(int patienceMs) {
    const QDeadlineTimer deadline(patienceMs);
    const auto busy = [] {
        return studioWorkers().activeThreadCount() > 0 ||
               abandonableWorkers().activeThreadCount() > 0;
    };
    do {
        for (QThreadPool* workers : {&studioWorkers(), &abandonableWorkers()}) {
            if (!workers->waitForDone(int(deadline.remainingTime())))
                return false;
        }
        // Work resumed here may hand more to the workers.
        QCoreApplication::processEvents();
    } while (busy());
    return true;
}

} // namespace tavrin::testing
