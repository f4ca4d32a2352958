// Makes the README's screenshots: starts the application on a sample project made from one
// recording, walks to each screen as a user would and saves what the display shows.
// Usage: tavrin-screenshots <recording> <output folder>
// scripts/screenshots.sh runs it under Xvfb with a throwaway home folder.

#include "ai/http/CurlHTTPClient.h"
#include "ai/speech/EspeakSpeechEngine.h"
#include "app/ApplicationSetup.h"
#include "app/MainWindow.h"
#include "app/MainWindowView.h"
#include "app/TavrinApp.h"
#include "async/EventLoopDelayTimer.h"
#include "async/MainTask.h"
#include "media/playback/PreviewPlayer.h"
#include "model/InMemoryPreferenceStore.h"
#include "model/PreferenceKey.h"
#include "storage/InMemorySecretStore.h"
#include "storage/ScratchFolder.h"
#include "studio/AppState.h"
#include "studio/StudioViewModel.h"
#include "views/settings/SettingsWindow.h"
#include "views/shared/SidebarButton.h"
#include "views/studio/StudioView.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QScreen>
#include <QThread>

#include <cstdio>
#include <functional>
#include <stdexcept>

namespace tavrin {
namespace {

constexpr QRect kMainWindowPlace{0, 0, 1280, 800};
constexpr int kLongestWaitMilliseconds = 60000;
// Lets the last repaint reach the display before it is read.
constexpr int kSettleMilliseconds = 400;
// The moment of the recording the preview shows in every run.
constexpr double kShownSeconds = 1.0;

const QString kCaption = QStringLiteral("Warm light for late-night work");

// Keys stay in memory and nothing is asked over the network; the rest is the application's own.
AppServices tourServices() {
    AppServices services;
    services.preferences = std::make_shared<InMemoryPreferenceStore>();
    services.secrets = std::make_shared<InMemorySecretStore>();
    services.http = std::make_shared<CurlHTTPClient>();
    services.speechEngine = std::make_shared<EspeakSpeechEngine>();
    services.scratchParent = ScratchFolder::defaultParent();
    services.makePlayer = [] { return std::make_unique<PreviewPlayer>(); };
    services.delays = std::make_shared<EventLoopDelayTimer>();
    return services;
}

void waitFor(const std::function<bool()>& done, const char* what) {
    const QDeadlineTimer deadline(kLongestWaitMilliseconds);
    while (!done()) {
        if (deadline.hasExpired())
            throw std::runtime_error(std::string("gave up waiting for ") + what);
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
}

void settle() {
    const QDeadlineTimer deadline(kSettleMilliseconds);
    while (!deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

// What the display shows inside the window's frame: dialogs over it included.
void saveShot(QWidget& window, const QString& folder, const QString& name) {
    settle();
    const QRect place = window.frameGeometry();
    QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, place.x(), place.y(),
                                                                place.width(), place.height());
    // The offscreen platform has no display to read: the window draws itself instead.
    if (shot.isNull())
        shot = window.grab();
    const QString path = QDir(folder).filePath(name);
    if (!shot.save(path))
        throw std::runtime_error("could not write " + path.toStdString());
    std::printf("%s\n", qPrintable(path));
}

MainTask createProject(QPointer<AppState> app, QString name, ProductDetails product,
                       QStringList recordings, std::shared_ptr<bool> created) {
    if (app)
        co_await app->createProject(std::move(name), std::move(product), std::move(recordings));
    *created = true;
}

std::shared_ptr<bool> createSampleProject(AppState& app, const QString& recording) {
    ProductDetails product;
    product.name = QStringLiteral("Aurora desk lamp");
    product.details = QStringLiteral("Dimmable LED desk lamp, three colour temperatures, USB-C.");
    auto created = std::make_shared<bool>(false);
    createProject(&app, QStringLiteral("Desk lamp review"), product, {recording}, created);
    return created;
}

// The preview paused on the same picture in every run: a seek is exact, and the picture at
// the sought time is on screen once the player has shown a frame since. A later rebuild of
// the preview takes over at that same time.
void showFixedMoment(StudioViewModel& studio) {
    if (studio.isPlaying())
        studio.togglePlayback();
    bool shown = false;
    const QMetaObject::Connection watch = QObject::connect(
        &studio.player(), &PreviewPlayer::frameChanged, [&shown] { shown = true; });
    studio.seek(kShownSeconds);
    waitFor([&] { return shown && studio.isPreviewReady(); }, "the preview's picture");
    QObject::disconnect(watch);
}

// The standard edit of the recording with one caption, ready in the preview.
void makeEdit(StudioViewModel& studio) {
    studio.createVideo();
    waitFor([&] { return !studio.project().timeline.segments.isEmpty(); }, "the standard edit");
    StudioProject project = studio.project();
    CaptionSegment caption;
    caption.text = kCaption;
    caption.end = project.timeline.totalDuration();
    project.timeline.captions = {caption};
    studio.setProject(project);
    waitFor([&] { return studio.isPreviewReady() && !studio.activity(); }, "the preview");
    showFixedMoment(studio);
}

void tour(const QString& recording, const QString& folder) {
    TavrinApp tavrin(tourServices());
    AppState& app = tavrin.app();
    app.preferences().setValue(PreferenceKey::appearance, QStringLiteral("dark"));
    MainWindow& window = tavrin.mainWindow();
    window.setGeometry(kMainWindowPlace);
    window.show();

    const std::shared_ptr<bool> created = createSampleProject(app, recording);
    waitFor([&] { return *created && app.studio(); }, "the sample project");
    StudioViewModel& studio = *app.studio();
    waitFor([&] { return !studio.activity(); }, "the import");
    makeEdit(studio);

    app.setSection(SidebarSection::projects);
    saveShot(window, folder, QStringLiteral("projects.png"));

    app.setSection(SidebarSection::studio);
    saveShot(window, folder, QStringLiteral("studio.png"));

    auto* screen = qobject_cast<StudioView*>(window.view()->studioContent());
    if (!screen)
        throw std::runtime_error("the studio screen is not shown");
    screen->showExportSheet();
    saveShot(window, folder, QStringLiteral("export.png"));
    screen->exportSheet()->reject();

    window.openSettingsWindow();
    auto* settings = window.findChild<SettingsWindow*>();
    if (!settings)
        throw std::runtime_error("the settings window did not open");
    settings->move(kMainWindowPlace.topLeft());
    settings->sidebarButton(SettingsTab::aiProviders)->click();
    saveShot(*settings, folder, QStringLiteral("settings.png"));
    settings->close();
    studio.saveNow();
}

} // namespace
} // namespace tavrin

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: tavrin-screenshots <recording> <output folder>\n");
        return 2;
    }
    tavrin::setUpApplication();
    try {
        tavrin::tour(QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath(),
                     QString::fromLocal8Bit(argv[2]));
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "tavrin-screenshots: %s\n", failure.what());
        return 1;
    }
    return 0;
}
