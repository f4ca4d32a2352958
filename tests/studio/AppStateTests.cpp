#include "studio/AppState.h"

#include "async/MainTask.h"
#include "model/PreferenceKey.h"
#include "model/UuidText.h"
#include "model/support/DocumentPrinters.h"
#include "model/support/QtPrinters.h"
#include "model/support/SampleProjects.h"
#include "storage/InMemorySecretStore.h"
#include "storage/LockedWorkFolder.h"
#include "storage/PosixFileSystemCalls.h"
#include "storage/ProjectStoreError.h"
#include "storage/ScratchFolder.h"
#include "storage/support/FileSizeLimit.h"
#include "storage/support/LocklessFileSystemCalls.h"
#include "studio/StudioViewModel.h"
#include "studio/TestHarness.h"
#include "studio/support/StudioTestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

namespace tavrin {
namespace {

using testing::StudioTestEnvironment;
using testing::utcDate;

const QString kOpenedUnlocked = QStringLiteral(
    "This project couldn\u2019t be locked, so another Tavrin window could open it and change it "
    "at the same time. Its folder may be read-only, and then your changes can\u2019t be saved "
    "there, or its drive may not support file locks.");

MainTask runToEnd(Async<void> work, bool* finished) {
    co_await std::move(work);
    *finished = true;
}

void writeContents(const QString& path, const QByteArray& contents) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

void writeFile(const QString& path, qint64 size) {
    writeContents(path, QByteArray(size, 'x'));
}

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList namesOf(const QList<StudioProject>& projects) {
    QStringList names;
    for (const StudioProject& project : projects)
        names.append(project.name);
    return names;
}

class AppStateTest : public ::testing::Test {
protected:
    // A project on disk in the workspace, modified at the given day of 2025.
    StudioProject savedProject(const QString& name, int day = 1) {
        StudioProject project(name, {});
        project.createdAt = utcDate(2025, 1, day, 12, 0, 0);
        project.modifiedAt = project.createdAt;
        diskStore.save(project);
        return project;
    }
    // A project folder whose document cannot be read.
    QUuid unreadableProject() {
        const QUuid id = QUuid::createUuid();
        writeFile(diskStore.projectFile(id), 10);
        return id;
    }
    // A project of the library, open in the studio with an edit of its product name that
    // the autosave has not written yet.
    StudioProject openWithUnsavedEdit(const QString& name, const QString& productName) {
        const StudioProject project = savedProject(name);
        app->reloadProjects();
        StudioTestEnvironment::settleWorkers();
        app->openProject(project);
        StudioProject edited = app->studio()->project();
        edited.product.name = productName;
        app->studio()->setProject(edited);
        return project;
    }
    StudioProject onDisk(const QUuid& id) const { return diskStore.load(id); }
    // An application object on the workspace whose project locks go through `calls`.
    std::unique_ptr<AppState> appLockingThrough(std::shared_ptr<const FileSystemCalls> calls) {
        AppServices services = env.services();
        services.fileSystemCalls = std::move(calls);
        auto opener = std::make_unique<AppState>(std::move(services), env.workspace);
        StudioTestEnvironment::settleWorkers();
        return opener;
    }

    void create(const QString& name, const QStringList& videos = {}) {
        bool finished = false;
        runToEnd(app->createProject(name, {}, videos), &finished);
        ASSERT_TRUE(StudioTestEnvironment::waitUntil([&] { return finished; }));
        ASSERT_TRUE(StudioTestEnvironment::settleWorkers());
    }

    StudioTestEnvironment env;
    ProjectStore diskStore{env.workspace};
    std::unique_ptr<AppState> app = env.makeAppState();
};

TEST_F(AppStateTest, ReloadListsReadableProjectsNewestFirstAndCountsTheUnreadableOnes) {
    const struct {
        int unreadable;
        QString message;
    } cases[] = {
        {1, QStringLiteral("1 project could not be read and was skipped. The files are still in "
                           "your workspace folder.")},
        {2, QStringLiteral("2 projects could not be read and were skipped. The files are still in "
                           "your workspace folder.")},
    };
    for (const auto& testCase : cases) {
        StudioTestEnvironment caseEnv;
        ProjectStore store(caseEnv.workspace);
        for (int day : {3, 5, 1, 4, 2}) {
            StudioProject project(QStringLiteral("Day %1").arg(day), {});
            project.modifiedAt = utcDate(2025, 1, day, 12, 0, 0);
            store.save(project);
        }
        QList<QUuid> unreadable;
        for (int i = 0; i < testCase.unreadable; ++i) {
            unreadable.append(QUuid::createUuid());
            writeFile(store.projectFile(unreadable.last()), 10);
        }

        const std::unique_ptr<AppState> state = caseEnv.makeAppState();
        EXPECT_EQ(namesOf(state->projects()),
                  QStringList({"Day 5", "Day 4", "Day 3", "Day 2", "Day 1"}));
        // The sentence, then the folders skipped, one a line, in the listing's order.
        const QStringList parts = state->errorMessage().value_or(QString()).split(u'\n');
        ASSERT_EQ(parts.size(), 2 + testCase.unreadable);
        EXPECT_EQ(parts[0], testCase.message);
        EXPECT_EQ(parts[1], QString());
        QStringList skipped = parts.mid(2);
        QStringList expectedSkipped;
        for (const QUuid& id : unreadable)
            expectedSkipped.append(uuidText(id));
        skipped.sort();
        expectedSkipped.sort();
        EXPECT_EQ(skipped, expectedSkipped);
        const std::optional<QString> shown = state->errorMessage();
        for (const QUuid& id : unreadable)
            EXPECT_TRUE(QFileInfo::exists(store.projectFile(id))) << "left on disk untouched";

        for (const QUuid& id : unreadable)
            QDir(store.projectFolder(id)).removeRecursively();
        state->reloadProjects();
        ASSERT_TRUE(StudioTestEnvironment::settleWorkers());
        EXPECT_EQ(state->errorMessage(), shown)
            << "a reload that reads everything leaves the alert alone";
    }
}

TEST_F(AppStateTest, TheLibraryIsListedOffTheMainThreadAndFillsInWhenTheListingIsBack) {
    savedProject(QStringLiteral("Listed"));
    AppState later(env.services(), env.workspace);
    EXPECT_TRUE(later.projects().isEmpty()) << "the window shows before the workspace is read";
    ASSERT_TRUE(StudioTestEnvironment::settleWorkers());
    EXPECT_EQ(namesOf(later.projects()), QStringList{"Listed"});

    // A listing of a workspace that was left since is dropped.
    const QString other = env.home.filePath(QStringLiteral("Other"));
    ProjectStore(other).save(StudioProject(QStringLiteral("Elsewhere"), {}));
    later.reloadProjects();
    later.setWorkspace(other);
    ASSERT_TRUE(StudioTestEnvironment::settleWorkers());
    EXPECT_EQ(namesOf(later.projects()), QStringList{"Elsewhere"});
}

TEST_F(AppStateTest, ASaveWhileTheLibraryIsListedIsKept) {
    openWithUnsavedEdit(QStringLiteral("Open"), QStringLiteral("Edited"));
    app->reloadProjects();
    ASSERT_TRUE(StudioTestEnvironment::settleWorkers());
    app->studio()->saveNow();
    ASSERT_TRUE(StudioTestEnvironment::settleWorkers());
    ASSERT_EQ(app->projects().size(), 1);
    EXPECT_EQ(app->projects()[0].product.name, QStringLiteral("Edited"));
}

TEST_F(AppStateTest, CreateNamesAnEmptyNameAndOpensTheNewProjectInTheStudio) {
    env.preferences->setValue(PreferenceKey::defaultDuration, 45);
    create(QString());

    ASSERT_NE(app->studio(), nullptr);
    const StudioProject created = app->studio()->project();
    EXPECT_EQ(created.name, QStringLiteral("Untitled Project"));
    EXPECT_EQ(created.timeline.targetDuration, 45) << "a new timeline follows the preferences";
    EXPECT_TRUE(created.assets.isEmpty());
    EXPECT_EQ(app->section(), SidebarSection::studio);
    EXPECT_EQ(onDisk(created.id).name, created.name);
    EXPECT_EQ(namesOf(app->projects()), QStringList({"Untitled Project"}));

    create(QStringLiteral("   "));
    EXPECT_EQ(app->studio()->project().name, QStringLiteral("   "))
        << "only the caller trims a name";
}

TEST_F(AppStateTest, CreateInAWorkspaceThatCannotBeWrittenLeavesLibraryAndStudioAsTheyWere) {
    const StudioProject open = savedProject(QStringLiteral("Open"));
    app->reloadProjects();
    ASSERT_TRUE(StudioTestEnvironment::settleWorkers());
    app->openProject(open);
    StudioViewModel* const controller = app->studio();
    app->setSection(SidebarSection::exports);

    // Even as root nothing can be made below a file.
    ASSERT_TRUE(QDir().rename(env.workspace, env.workspace + QStringLiteral(".moved")));
    writeFile(env.workspace, 1);
    QSignalSpy reloads(app.get(), &AppState::projectsChanged);
    create(QStringLiteral("Never made"));

    EXPECT_EQ(app->errorMessage(), QStringLiteral("The project could not be created. Check that "
                                                  "the project location in Settings is writable."));
    EXPECT_EQ(app->studio(), controller);
    EXPECT_EQ(app->section(), SidebarSection::exports);
    EXPECT_EQ(reloads.count(), 0);
    EXPECT_EQ(namesOf(app->projects()), QStringList({"Open"}));
}

TEST_F(AppStateTest, OpenLoadsTheProjectFromDiskAndReleasesThePreviousControllerLater) {
    const StudioProject first = savedProject(QStringLiteral("First"));
    const StudioProject second = savedProject(QStringLiteral("Second on disk"));
    app->openProject(first);
    QPointer<StudioViewModel> previous = app->studio();
    ASSERT_TRUE(previous);

    QSignalSpy studioChanges(app.get(), &AppState::studioChanged);
    StudioProject staleEntry = second;
    staleEntry.name = QStringLiteral("Stale library entry");
    app->openProject(staleEntry);

    ASSERT_NE(app->studio(), nullptr);
    EXPECT_EQ(app->studio()->project().name, QStringLiteral("Second on disk"));
    EXPECT_EQ(app->section(), SidebarSection::studio);
    EXPECT_EQ(studioChanges.count(), 1);
    EXPECT_TRUE(previous) << "a view may still be handling the old controller's signal";
    EXPECT_TRUE(StudioTestEnvironment::waitUntil([&] { return previous.isNull(); }));
}

TEST_F(AppStateTest, AFailedOpenShowsTheStoreErrorAndKeepsThePreviousController) {
    const StudioProject open = savedProject(QStringLiteral("Open"));
    const QUuid damaged = unreadableProject();
    const struct {
        QUuid id;
        QString message;
    } cases[] = {
        {QUuid::createUuid(), ProjectStoreError::notFound().message()},
        {damaged, ProjectStoreError::unreadable(uuidText(damaged)).message()},
    };
    app->openProject(open);
    StudioViewModel* const controller = app->studio();
    for (const auto& testCase : cases) {
        app->setSection(SidebarSection::projects);
        StudioProject missing(QStringLiteral("Gone"), {});
        missing.id = testCase.id;
        app->openProject(missing);

        EXPECT_EQ(app->errorMessage(), testCase.message);
        EXPECT_EQ(app->studio(), controller);
        EXPECT_EQ(app->section(), SidebarSection::projects);
    }
}

// Where a project cannot be locked (a read-only folder, a file system without locks) it still
// opens, to be viewed or exported, and the user is told so on opening, not at every save.
TEST_F(AppStateTest, AProjectThatCannotBeLockedStillOpensAndTheUserIsToldOnce) {
    const StudioProject project = savedProject(QStringLiteral("Shared drive"));
    const struct {
        const char* name;
        std::shared_ptr<const FileSystemCalls> calls;
        std::optional<QString> message;
    } cases[] = {
        {"locked", std::make_shared<PosixFileSystemCalls>(), std::nullopt},
        {"no locks", std::make_shared<testing::LocklessFileSystemCalls>(), kOpenedUnlocked},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const std::unique_ptr<AppState> opener = appLockingThrough(testCase.calls);
        opener->openProject(project);

        ASSERT_NE(opener->studio(), nullptr);
        EXPECT_EQ(opener->studio()->project().id, project.id);
        EXPECT_EQ(opener->section(), SidebarSection::studio);
        EXPECT_EQ(opener->errorMessage(), testCase.message);

        opener->setErrorMessage(std::nullopt); // dismissed
        StudioProject edited = opener->studio()->project();
        edited.product.name = QStringLiteral("Saved");
        opener->studio()->setProject(edited);
        opener->studio()->saveNow();
        EXPECT_EQ(opener->errorMessage(), std::nullopt);
        EXPECT_EQ(opener->studio()->errorMessage(), std::nullopt);
        EXPECT_EQ(onDisk(project.id).product.name, QStringLiteral("Saved"));
    }
}

TEST_F(AppStateTest, OpeningUnlockedKeepsWhatTheLastSaveOfThePreviousProjectSaid) {
    const StudioProject previous = savedProject(QStringLiteral("Previous"));
    const StudioProject next = savedProject(QStringLiteral("Next"));
    const std::unique_ptr<AppState> opener =
        appLockingThrough(std::make_shared<testing::LocklessFileSystemCalls>());
    opener->openProject(previous);
    opener->setErrorMessage(std::nullopt);
    StudioProject edited = opener->studio()->project();
    edited.product.name = QStringLiteral("Unsaved");
    opener->studio()->setProject(edited);
    // A file where the project folder belongs: nothing can be written there, even as root.
    const QString folder = diskStore.projectFolder(previous.id);
    ASSERT_TRUE(QDir(folder).removeRecursively());
    writeFile(folder, 1);

    opener->openProject(next);

    ASSERT_NE(opener->studio(), nullptr);
    EXPECT_EQ(opener->studio()->project().id, next.id);
    EXPECT_EQ(opener->errorMessage(),
              QStringLiteral("Your changes couldn\u2019t be saved. The project folder may have "
                             "been moved or deleted.\n\n") +
                  kOpenedUnlocked);
}

TEST_F(AppStateTest, RenameTrimsTheNameAndStampsAProjectThatIsNotOpen) {
    const StudioProject older = savedProject(QStringLiteral("Older"), 1);
    savedProject(QStringLiteral("Newer"), 2);
    app->reloadProjects();
    ASSERT_TRUE(StudioTestEnvironment::settleWorkers());

    app->renameProject(older, QStringLiteral("  Renamed\n "));
    ASSERT_TRUE(StudioTestEnvironment::settleWorkers());

    EXPECT_EQ(onDisk(older.id).name, QStringLiteral("Renamed"));
    EXPECT_GT(onDisk(older.id).modifiedAt, older.modifiedAt);
    EXPECT_EQ(namesOf(app->projects()), QStringList({"Renamed", "Newer"}));
}

TEST_F(AppStateTest, RenamingToWhiteSpaceOnlyChangesNothing) {
    const StudioProject project = savedProject(QStringLiteral("Kept"));
    app->reloadProjects();
    ASSERT_TRUE(StudioTestEnvironment::settleWorkers());
    app->openProject(project);
    QSignalSpy reloads(app.get(), &AppState::projectsChanged);

    for (const StudioProject& target : {project, savedProject(QStringLiteral("Closed"))}) {
        app->renameProject(target, QStringLiteral(" \n\t "));
        ASSERT_TRUE(StudioTestEnvironment::settleWorkers());
        EXPECT_EQ(onDisk(target.id), target);
    }
    EXPECT_EQ(app->studio()->project().name, QStringLiteral("Kept"));
    EXPECT_EQ(reloads.count(), 0);
}

TEST_F(AppStateTest, RenamingTheOpenProjectRenamesItInTheStudioAndSavesIt) {
    const StudioProject project = savedProject(QStringLiteral("Before"));
    app->reloadProjects();
    ASSERT_TRUE(StudioTestEnvironment::settleWorkers());
    app->openProject(project);

    app->renameProject(project, QStringLiteral(" After "));
    ASSERT_TRUE(StudioTestEnvironment::settleWorkers());

    EXPECT_EQ(app->studio()->project().name, QStringLiteral("After"));
    EXPECT_EQ(onDisk(project.id).name, QStringLiteral("After"));
    EXPECT_EQ(namesOf(app->projects()), QStringList({"After"}));
}

TEST_F(AppStateTest, DuplicatingTheOpenProjectSavesItsEditsFirst) {
    const StudioProject project =
        openWithUnsavedEdit(QStringLiteral("Original"), QStringLiteral("Edited a moment ago"));

    app->duplicateProject(project);
    ASSERT_TRUE(StudioTestEnvironment::settleWorkers());

    ASSERT_EQ(app->projects().size(), 2);
    const auto copy = std::find_if(app->projects().begin(), app->projects().end(),
                                   [&](const StudioProject& p) { return p.id != project.id; });
    EXPECT_EQ(copy->name, QStringLiteral("Original copy"));
    EXPECT_EQ(copy->product.name, QStringLiteral("Edited a moment ago"));
}

TEST_F(AppStateTest, AFailedDuplicateShowsItsMessageWithoutAReload) {
    StudioProject neverSaved(QStringLiteral("Nowhere"), {});
    QSignalSpy reloads(app.get(), &AppState::projectsChanged);

    app->duplicateProject(neverSaved);
    ASSERT_TRUE(StudioTestEnvironment::settleWorkers());

    EXPECT_EQ(app->errorMessage(),
              QStringLiteral("The project could not be duplicated. Check available storage."));
    EXPECT_EQ(reloads.count(), 0);
}

// A project whose recording and voiceover lie on another drive, its "source" and "audio"
// folders linked in place of its own; each file on the drive holds its contents here.
struct LinkedProject {
    StudioProject project;
    QString drive;
    QMap<QString, QByteArray> files;
};

LinkedProject linkedProject(const ProjectStore& store, const QString& drive) {
    const QString clipName = uuidText(QUuid::createUuid()) + QStringLiteral(".mov");
    const QString voiceName = QStringLiteral("voiceover-0A1B2C3D.wav");
    LinkedProject linked{StudioProject(QStringLiteral("Linked"), {}), drive, {}};
    StudioProject& project = linked.project;
    VideoAsset clip;
    clip.id = QUuid::createUuid();
    clip.originalFilename = QStringLiteral("unboxing.mov");
    clip.storage = AssetStorage::managed(QStringLiteral("source/") + clipName);
    clip.duration = 5;
    project.assets = {clip};
    project.script = QStringLiteral("Hello there.");
    project.voiceover.providerID = QStringLiteral("system");
    project.voiceover.languageCode = QStringLiteral("fil");
    project.voiceover.voiceID = QStringLiteral("fil-1");
    project.voiceover.audioFile = voiceName;
    project.voiceover.duration = 1;
    store.save(project);
    linked.files = {{QStringLiteral("source/") + clipName, QByteArray(4096, 'c')},
                    {QStringLiteral("audio/") + voiceName, QByteArray(2048, 'v')}};
    for (const QString& name : {QStringLiteral("source"), QStringLiteral("audio")}) {
        const QString folder = QDir(store.projectFolder(project.id)).filePath(name);
        EXPECT_TRUE(QDir(folder).removeRecursively());
        EXPECT_TRUE(QDir().mkpath(QDir(drive).filePath(name)));
        EXPECT_TRUE(QFile::link(QDir(drive).filePath(name), folder));
    }
    for (auto file = linked.files.cbegin(); file != linked.files.cend(); ++file)
        writeContents(QDir(drive).filePath(file.key()), file.value());
    return linked;
}

TEST_F(AppStateTest, WorkInADuplicateNeverReachesTheFilesOfTheOriginalsLinkedFolders) {
    const LinkedProject linked = linkedProject(diskStore, env.home.filePath("Drive"));
    env.speech->voices = {{QStringLiteral("fil-1"), QStringLiteral("Bea"), QStringLiteral("fil"),
                           SpeechEngine::VoiceQuality::standard}};
    env.speech->chunks = {testing::FakeSpeechEngine::audio(testing::FakeSpeechEngine::kSampleRate),
                          testing::FakeSpeechEngine::end()};
    app->reloadProjects();
    ASSERT_TRUE(StudioTestEnvironment::settleWorkers());

    app->duplicateProject(linked.project);
    ASSERT_TRUE(StudioTestEnvironment::settleWorkers());
    ASSERT_EQ(app->projects().size(), 2);
    const StudioProject copy =
        *std::find_if(app->projects().begin(), app->projects().end(),
                      [&](const StudioProject& p) { return p.id != linked.project.id; });
    app->openProject(copy);
    StudioViewModel* studio = app->studio();
    ASSERT_NE(studio, nullptr);
    studio->removeAsset(studio->project().assets.first());
    studio->generateVoiceover();
    ASSERT_TRUE(StudioTestEnvironment::waitUntil([&] { return !studio->activity(); }));
    const std::optional<QString> newVoiceover = studio->project().voiceover.audioFile;
    app->closeStudio();
    ASSERT_TRUE(StudioTestEnvironment::settleWorkers());

    ASSERT_TRUE(newVoiceover);
    EXPECT_NE(newVoiceover, linked.project.voiceover.audioFile);
    EXPECT_TRUE(QFileInfo(QDir(diskStore.projectFolder(copy.id)).filePath("audio/" + *newVoiceover))
                    .isFile());
    // The original's files as they were, and nothing else on its drive or in the Trash.
    const QDir drive(linked.drive);
    for (auto file = linked.files.cbegin(); file != linked.files.cend(); ++file)
        EXPECT_EQ(contentsOf(drive.filePath(file.key())), file.value()) << file.key().toStdString();
    for (const QString& folder : {QStringLiteral("source"), QStringLiteral("audio")})
        EXPECT_EQ(
            QDir(drive.filePath(folder))
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                .size(),
            1)
            << folder.toStdString();
    EXPECT_TRUE(QDir(env.home.filePath(".local/share/Trash/files")).isEmpty());
}

TEST_F(AppStateTest, ADuplicateThatRunsOutOfSpaceSaysSoAndLeavesNothingOfItself) {
    const LinkedProject linked = linkedProject(diskStore, env.home.filePath("Drive"));
    // The voiceover is the one file too large for the space left.
    const QString voiceover = QDir(linked.drive).filePath("audio/voiceover-0A1B2C3D.wav");
    writeFile(voiceover, 256 * 1024);
    app->reloadProjects();
    ASSERT_TRUE(StudioTestEnvironment::settleWorkers());
    QSignalSpy reloads(app.get(), &AppState::projectsChanged);

    {
        const testing::FileSizeLimit full(64 * 1024);
        ASSERT_TRUE(full.isSet());
        app->duplicateProject(linked.project);
    }
    ASSERT_TRUE(StudioTestEnvironment::settleWorkers());

    EXPECT_EQ(app->errorMessage(),
              QStringLiteral("The project could not be duplicated. Check available storage."));
    EXPECT_EQ(reloads.count(), 0);
    EXPECT_EQ(QDir(env.workspace).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{uuidText(linked.project.id)});
    EXPECT_EQ(contentsOf(voiceover), QByteArray(256 * 1024, 'x'));
}

TEST_F(AppStateTest, TrashingTheOpenProjectClosesTheStudioAndKeepsTheSection) {
    const StudioProject project =
        openWithUnsavedEdit(QStringLiteral("Unwanted"), QStringLiteral("Last edit"));

    app->trashProject(project);
    ASSERT_TRUE(StudioTestEnvironment::settleWorkers());

    EXPECT_EQ(app->studio(), nullptr);
    EXPECT_EQ(app->section(), SidebarSection::studio);
    EXPECT_TRUE(app->projects().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(diskStore.projectFolder(project.id)));
    const QString trashed = env.home.filePath(".local/share/Trash/files/" + uuidText(project.id));
    ASSERT_TRUE(QFileInfo(trashed).isDir());
    EXPECT_EQ(ProjectStore(QFileInfo(trashed).absolutePath()).load(project.id).product.name,
              QStringLiteral("Last edit"))
        << "closing saved the project before it went";
}

TEST_F(AppStateTest, AFailedTrashShowsItsMessageAndStillReloads) {
    const StudioProject project = savedProject(QStringLiteral("Stays"));
    writeFile(env.home.filePath(".local/share/Trash"), 1);
    QSignalSpy reloads(app.get(), &AppState::projectsChanged);

    app->trashProject(project);
    ASSERT_TRUE(StudioTestEnvironment::settleWorkers());

    EXPECT_EQ(app->errorMessage(), QStringLiteral("The project could not be moved to the Trash."));
    EXPECT_EQ(reloads.count(), 1);
    EXPECT_EQ(namesOf(app->projects()), QStringList({"Stays"}));
}

TEST_F(AppStateTest, ReplaceKeepsALibraryEntryInPlaceAndPutsANewOneFirst) {
    savedProject(QStringLiteral("Newest"), 3);
    const StudioProject middle = savedProject(QStringLiteral("Middle"), 2);
    app->reloadProjects();
    ASSERT_TRUE(StudioTestEnvironment::settleWorkers());

    StudioProject justSaved = middle;
    justSaved.name = QStringLiteral("Middle, saved");
    justSaved.modifiedAt = utcDate(2025, 2, 1, 0, 0, 0);
    app->replaceProject(justSaved);
    EXPECT_EQ(namesOf(app->projects()), QStringList({"Newest", "Middle, saved"}));

    app->replaceProject(StudioProject(QStringLiteral("Unlisted"), {}));
    EXPECT_EQ(namesOf(app->projects()), QStringList({"Unlisted", "Newest", "Middle, saved"}));
}

TEST_F(AppStateTest, ThumbnailIsTheFirstClipThumbnailThatNamesAFileInTheThumbnailsFolder) {
    const auto clip = [](std::optional<QString> thumbnail) {
        VideoAsset asset;
        asset.id = QUuid::createUuid();
        asset.thumbnailFile = std::move(thumbnail);
        return asset;
    };
    const struct {
        QList<VideoAsset> clips;
        std::optional<QString> fileName;
    } cases[] = {
        {{clip(std::nullopt), clip("second.jpg"), clip("third.jpg")}, "second.jpg"},
        {{clip("../outside.jpg"), clip("second.jpg")}, "second.jpg"},
        {{clip(std::nullopt)}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& testCase : cases) {
        StudioProject project(QStringLiteral("Clips"), {});
        project.assets = testCase.clips;
        std::optional<QString> expected;
        if (testCase.fileName)
            expected = QDir(env.workspace)
                           .filePath(uuidText(project.id) + "/thumbnails/" + *testCase.fileName);
        EXPECT_EQ(app->thumbnailURL(project), expected);
    }
}

TEST_F(AppStateTest, PreviewCachesCountAndClearOnlyPreviewsAndTheScratchFolder) {
    EXPECT_EQ(app->previewCacheSize(), 0) << "no projects and no scratch folder";

    const StudioProject cached = savedProject(QStringLiteral("Cached"));
    const StudioProject bare = savedProject(QStringLiteral("Bare"));
    const QDir cachedFolder(diskStore.projectFolder(cached.id));
    const QDir bareFolder(diskStore.projectFolder(bare.id));
    writeFile(cachedFolder.filePath("previews/frame.bin"), 100);
    writeFile(cachedFolder.filePath("previews/nested/.hidden"), 50);
    writeFile(cachedFolder.filePath("source/clip.mov"), 1000);
    writeFile(cachedFolder.filePath("thumbnails/clip.jpg"), 10);
    const QString outside = env.home.filePath("elsewhere/big.bin");
    writeFile(outside, 2000);
    QFile::link(outside, cachedFolder.filePath("previews/link.bin"));
    QDir(bareFolder.filePath("previews")).removeRecursively();
    const QDir unreadableFolder(diskStore.projectFolder(unreadableProject()));
    writeFile(unreadableFolder.filePath("previews/frame.bin"), 500);
    const QString scratch = ScratchFolder(env.services().scratchParent).prepare();
    writeFile(QDir(scratch).filePath("audio.m4a"), 30);
    app->reloadProjects();
    ASSERT_TRUE(StudioTestEnvironment::settleWorkers());

    EXPECT_EQ(app->previewCacheSize(), 100 + 50 + 30);
    EXPECT_EQ(app->scratchDirectory(), scratch);

    app->clearPreviewCaches();

    for (const QDir& folder : {cachedFolder, bareFolder}) {
        EXPECT_TRUE(QFileInfo(folder.filePath("previews")).isDir());
        EXPECT_TRUE(
            QDir(folder.filePath("previews"))
                .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    }
    EXPECT_TRUE(QDir(scratch).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System |
                                      QDir::NoDotAndDotDot));
    EXPECT_TRUE(QFileInfo::exists(cachedFolder.filePath("source/clip.mov")));
    EXPECT_TRUE(QFileInfo::exists(cachedFolder.filePath("thumbnails/clip.jpg")));
    EXPECT_TRUE(QFileInfo::exists(unreadableFolder.filePath("previews/frame.bin")));
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_EQ(app->previewCacheSize(), 0);
}

// A transcription running in another copy of the application works in a locked folder inside
// the scratch folder: Clean Up leaves it, as the sweep on starting does.
TEST_F(AppStateTest, CleanUpLeavesTheScratchWorkThatARunningJobHolds) {
    const QDir scratch(ScratchFolder(env.services().scratchParent).prepare());
    const LockedWorkFolder running(scratch.path(), QByteArray());
    ASSERT_TRUE(running.made());
    writeFile(running.filePath(QStringLiteral("clip.m4a")), 40);
    const QString killed = scratch.filePath(uuidText(QUuid::createUuid()));
    writeFile(QDir(killed).filePath(QStringLiteral("clip.m4a")), 20);
    const QString loose = scratch.filePath(QStringLiteral("upload.m4a"));
    writeFile(loose, 10);

    app->clearPreviewCaches();

    EXPECT_TRUE(QFileInfo::exists(running.filePath(QStringLiteral("clip.m4a"))));
    EXPECT_FALSE(QFileInfo::exists(killed)) << "no running job holds it";
    EXPECT_FALSE(QFileInfo::exists(loose));
    EXPECT_EQ(app->previewCacheSize(), 40);
    EXPECT_FALSE(app->errorMessage());
}

// A listed project whose folder went (deleted, or on a drive no longer there) gets no folder
// made again for its previews, and the alert names it.
TEST_F(AppStateTest, CleanUpMakesNoProjectFolderThatIsGoneAndSaysSo) {
    const StudioProject kept = savedProject(QStringLiteral("Kept"));
    const StudioProject deleted = savedProject(QStringLiteral("Deleted"));
    const StudioProject replaced = savedProject(QStringLiteral("Replaced"));
    app->reloadProjects();
    ASSERT_TRUE(StudioTestEnvironment::settleWorkers());
    const QString deletedFolder = diskStore.projectFolder(deleted.id);
    ASSERT_TRUE(QDir(deletedFolder).removeRecursively());
    // A file in the folder's place: nothing can be made below it, even as root.
    const QString replacedFolder = diskStore.projectFolder(replaced.id);
    ASSERT_TRUE(QDir(replacedFolder).removeRecursively());
    writeFile(replacedFolder, 1);

    app->clearPreviewCaches();

    EXPECT_FALSE(QFileInfo::exists(deletedFolder));
    EXPECT_TRUE(QFileInfo(replacedFolder).isFile());
    EXPECT_TRUE(QFileInfo(QDir(diskStore.projectFolder(kept.id)).filePath("previews")).isDir());
    const QStringList lines = app->errorMessage().value_or(QString()).split(u'\n');
    EXPECT_EQ(QSet<QString>(lines.cbegin(), lines.cend()),
              (QSet<QString>{QStringLiteral("Clean Up skipped \u201CDeleted\u201D. The project "
                                            "folder may have been moved or deleted."),
                             QStringLiteral("Clean Up skipped \u201CReplaced\u201D. The project "
                                            "folder may have been moved or deleted.")}));
}

TEST_F(AppStateTest, ClearingAPreviewsFolderThatIsALinkRemovesOnlyTheLink) {
    const StudioProject project = savedProject(QStringLiteral("Linked"));
    const QString previews = QDir(diskStore.projectFolder(project.id)).filePath("previews");
    const QString outside = env.home.filePath("keep/precious.mov");
    writeFile(outside, 10);
    QDir(previews).removeRecursively();
    ASSERT_TRUE(QFile::link(QFileInfo(outside).absolutePath(), previews));
    app->reloadProjects();
    ASSERT_TRUE(StudioTestEnvironment::settleWorkers());

    app->clearPreviewCaches();

    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_FALSE(QFileInfo(previews).isSymLink());
    EXPECT_TRUE(QFileInfo(previews).isDir());
}

TEST_F(AppStateTest, ChangingTheWorkspaceClosesTheStudioStoresThePathAndListsTheNewFolder) {
    app->openProject(savedProject(QStringLiteral("Old workspace")));
    const QString other = env.home.filePath("Other");
    ProjectStore(other).save(StudioProject(QStringLiteral("New workspace"), {}));

    app->setWorkspace(other);
    ASSERT_TRUE(StudioTestEnvironment::settleWorkers());
    EXPECT_EQ(app->studio(), nullptr);
    EXPECT_EQ(env.preferences->string(PreferenceKey::workspacePath), other);
    EXPECT_EQ(namesOf(app->projects()), QStringList({"New workspace"}));

    app->setWorkspace(std::nullopt);
    ASSERT_TRUE(StudioTestEnvironment::settleWorkers());
    EXPECT_EQ(env.preferences->string(PreferenceKey::workspacePath), QString());
    EXPECT_EQ(app->store().workspaceURL(), ProjectStore::defaultWorkspaceURL());
    EXPECT_TRUE(app->projects().isEmpty());
}

TEST(SidebarSectionTest, IsBuiltOnlyFromItsExactTitle) {
    EXPECT_EQ(sidebarSectionFromRaw(QStringLiteral("Studio")), SidebarSection::studio);
    EXPECT_EQ(sidebarSectionFromRaw(QStringLiteral("studio")), std::nullopt);
    EXPECT_EQ(allSidebarSections(),
              QList<SidebarSection>({SidebarSection::projects, SidebarSection::studio,
                                     SidebarSection::exports, SidebarSection::settings}));
}

// Runs in a child process of its own, as the harness switch is read once per process.
[[noreturn]] void reportHarnessMode() {
    qputenv("XCTestConfigurationFilePath", "");
    StudioTestEnvironment env;
    ProjectStore(env.workspace).save(StudioProject(QStringLiteral("Configured"), {}));
    env.preferences->setValue(PreferenceKey::workspacePath, env.workspace);
    const QString handedIn = env.home.filePath("HandedIn");
    ProjectStore(handedIn).save(StudioProject(QStringLiteral("Handed in"), {}));

    const AppState withoutFolder(env.services());
    const AppState withFolder(env.services(), handedIn);
    StudioTestEnvironment::settleWorkers();
    const AppServices application = AppServices::forApplication();
    const bool keysInMemory =
        dynamic_cast<InMemorySecretStore*>(application.secrets.get()) != nullptr;
    std::fprintf(stderr, "harness=%d withoutFolder=%d withFolder=%s keysInMemory=%d\n",
                 isRunningTests(), int(withoutFolder.projects().size()),
                 qPrintable(namesOf(withFolder.projects()).join(',')), keysInMemory);
    std::exit(0);
}

TEST(AppStateHarnessTest, UnderTheHarnessOnlyAHandedInWorkspaceIsReadAndKeysStayInMemory) {
    // The child runs this test from its start: nothing may read the switch before it is set.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(reportHarnessMode(), ::testing::ExitedWithCode(0),
                "harness=1 withoutFolder=0 withFolder=Handed in keysInMemory=1");
    EXPECT_FALSE(isRunningTests());
}

} // namespace
} // namespace tavrin
