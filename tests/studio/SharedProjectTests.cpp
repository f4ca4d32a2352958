/*
 * Checks that two application objects working on one workspace folder do not overwrite or delete
 * each other's work. Most tests pit an open studio's project lock against the second application,
 * or change the project file behind a studio's back and look at what is on disk afterwards. A
 * separate store writes and reads the files, so the checks see what was really saved and not what
 * an application holds in memory. The later tests cover clearing up leftovers on opening, imports
 * that go on after their studio was left, and a lock file that is a link.
 */
#include "async/Background.h"
#include "async/MainTask.h"
#include "media/import/Thumbnail.h"
#include "media/support/FixtureFolder.h"
#include "model/JSONCoding.h"
#include "model/PreferenceKey.h"
#include "model/UuidText.h"
#include "model/support/DocumentPrinters.h"
#include "model/support/QtPrinters.h"
#include "storage/ProjectLock.h"
#include "storage/ProjectStoreError.h"
#include "studio/AppState.h"
#include "studio/StudioViewModel.h"
#include "studio/support/StudioTestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

namespace tavrin {
namespace {

using testing::StudioTestEnvironment;

const QString kInUse = ProjectStoreError::inUse().message();

// The coroutine takes the work by value, so it lives in the coroutine's frame across the wait. The
// bool is only pointed to and must outlive the work; the tests wait for it to turn true.
MainTask awaitThenMark(Async<void> work, bool* done) {
    co_await std::move(work);
    *done = true;
}

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Two application objects on one workspace folder, as two running copies of Tavrin have.
class SharedProjectTest : public ::testing::Test {
protected:
    // Saves through the fixture's own store, so neither application has the project open, and then
    // reloads both so that their libraries know of it.
    StudioProject savedProject(const QString& name) {
        StudioProject project(name, {});
        store.save(project);
        first->reloadProjects();
        second->reloadProjects();
        return project;
    }
    QString folderOf(const StudioProject& project) const { return store.projectFolder(project.id); }
    // The documents kept beside the project file.
    QStringList keptCopies(const StudioProject& project) const {
        QStringList kept;
        // Looks only at files directly in the project folder, not in its subfolders, and lets the
        // store's own naming rule decide which are kept copies.
        for (const QString& name : QDir(folderOf(project)).entryList(QDir::Files)) {
            if (ProjectStore::isKeptCopyName(name))
                kept.append(name);
        }
        return kept;
    }
    // Needs an open studio in the application. The edit is made in memory through setProject;
    // tests that need it on disk call saveNow or close the studio.
    static void editProductName(AppState& app, const QString& name) {
        StudioProject edited = app.studio()->project();
        edited.product.name = name;
        app.studio()->setProject(edited);
    }

    // Declared first because the store and both applications are made from it, and destroyed last
    // for the same reason.
    StudioTestEnvironment env;
    ProjectStore store{env.workspace};
    std::unique_ptr<AppState> first = env.makeAppState();
    std::unique_ptr<AppState> second = env.makeAppState();
};

TEST_F(SharedProjectTest, ASecondApplicationCannotOpenRenameOrTrashAProjectTheFirstHasOpen) {
    const StudioProject project = savedProject(QStringLiteral("Shared"));
    first->openProject(project);
    ASSERT_NE(first->studio(), nullptr);
    // The exact bytes are kept so that a refused rename or trash can be shown to have left the
    // file untouched.
    const QByteArray onDisk = readFile(store.projectFile(project.id));
    struct Case {
        const char* name;
        std::function<void()> act;
    };
    const QList<Case> cases{
        {"open", [&] { second->openProject(project); }},
        {"rename", [&] { second->renameProject(project, QStringLiteral("Renamed")); }},
        {"trash", [&] { second->trashProject(project); }},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Cleared before each action, so the message checked below cannot be left over from the
        // previous case.
        second->setErrorMessage(std::nullopt);
        testCase.act();
        EXPECT_EQ(second->errorMessage(), kInUse);
        EXPECT_EQ(second->studio(), nullptr);
        EXPECT_EQ(readFile(store.projectFile(project.id)), onDisk);
    }

    // Closing lets the lock go. The open that was refused now works, and then the roles swap: the
    // first application is the one turned away.
    first->closeStudio();
    second->setErrorMessage(std::nullopt);
    second->openProject(project);
    ASSERT_NE(second->studio(), nullptr);
    EXPECT_EQ(second->errorMessage(), std::nullopt);
    first->openProject(project);
    EXPECT_EQ(first->errorMessage(), kInUse);
}

TEST_F(SharedProjectTest, AFailedOpenKeepsTheProjectOnScreenLockedAgainstASecondApplication) {
    struct Case {
        const char* name;
        // The project whose opening fails.
        std::function<StudioProject()> failing;
    };
    const QList<Case> cases{
        {"a project that is not there", [] { return StudioProject(QStringLiteral("Gone"), {}); }},
        {"an unreadable project",
         [&] {
             // The file is written by hand, so its folder has to be made first. Its text is no
             // JSON document, which makes the opening fail on reading.
             StudioProject damaged(QStringLiteral("Damaged"), {});
             QDir().mkpath(folderOf(damaged));
             QFile file(store.projectFile(damaged.id));
             EXPECT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("not a project");
             return damaged;
         }},
        {"a project the second application has open",
         [&] {
             const StudioProject other = savedProject(QStringLiteral("Other"));
             second->openProject(other);
             return other;
         }},
    };
    const StudioProject shown = savedProject(QStringLiteral("Shown"));
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Every round ends with the studio closed, so the project is opened afresh before the
        // failing open is tried on top of it.
        first->openProject(shown);
        first->openProject(testCase.failing());
        ASSERT_NE(first->studio(), nullptr);
        // The failed open must leave the earlier studio in place, and the refusal of the second
        // application below shows that its lock was kept as well.
        EXPECT_EQ(first->studio()->project().id, shown.id);
        EXPECT_NE(first->errorMessage(), std::nullopt);

        second->openProject(shown);
        EXPECT_EQ(second->errorMessage(), kInUse);

        first->closeStudio();
        // In the last case the second application still has its own project open. In the others it
        // has no studio, and closing is then expected to do nothing.
        second->closeStudio();
        first->setErrorMessage(std::nullopt);
        second->setErrorMessage(std::nullopt);
    }
}

TEST_F(SharedProjectTest, WithTheLockTakenOutAChangeOnDiskOutlivesACloseAndOnlyOurEditsGoBeside) {
    struct Case {
        const char* name;
        // What the first application changed before it closed, if anything.
        std::optional<QString> firstEdit;
    };
    const QList<Case> cases{
        {"nothing changed here", std::nullopt},
        {"an edit here", QStringLiteral("The first's edit")},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const StudioProject project = savedProject(QStringLiteral("Shared"));
        first->openProject(project);
        // With the lock file gone the second application can lock the project anew, so two studios
        // now have the same project open.
        ASSERT_TRUE(QFile::remove(QDir(folderOf(project)).filePath(ProjectLock::kFileName)));
        second->openProject(project);
        ASSERT_NE(second->studio(), nullptr);
        editProductName(*second, QStringLiteral("The second's edit"));
        // From here on the file holds the second's version, while the first studio still works
        // from the one it opened.
        second->studio()->saveNow();
        // Left unsaved on purpose, so that closing is what has to deal with both the edit and the
        // changed file.
        if (testCase.firstEdit)
            editProductName(*first, *testCase.firstEdit);

        first->closeStudio();

        EXPECT_EQ(store.load(project.id).product.name, QStringLiteral("The second's edit"));
        const QStringList kept = keptCopies(project);
        // Without an edit of its own the first studio has nothing to lose, so it must write no
        // copy and report nothing.
        if (!testCase.firstEdit) {
            EXPECT_EQ(kept, QStringList());
            EXPECT_EQ(first->errorMessage(), std::nullopt);
        } else {
            ASSERT_EQ(kept.size(), 1);
            // The copy is decoded as a whole project, which shows that the edit was kept in a form
            // that can be read back.
            const StudioProject firstVersion = decodeJSONDocument<StudioProject>(
                readFile(QDir(folderOf(project)).filePath(kept.first())));
            EXPECT_EQ(firstVersion.product.name, *testCase.firstEdit);
            ASSERT_TRUE(first->errorMessage());
            EXPECT_TRUE(first->errorMessage()->contains(kept.first()))
                << "says where its version went";
        }

        // The second studio wrote the file itself, so its close must not take that version for a
        // stranger's.
        second->closeStudio();
        EXPECT_EQ(store.load(project.id).product.name, QStringLiteral("The second's edit"));
        EXPECT_EQ(second->errorMessage(), std::nullopt);
        first->setErrorMessage(std::nullopt);
    }
}

TEST_F(SharedProjectTest, OnceTheFileChangedUnderItAStudioSavesOnlyBesideIt) {
    const StudioProject project = savedProject(QStringLiteral("Shared"));
    first->openProject(project);
    // Loading and saving through the separate store changes the file without the open studio
    // taking part, as a hand edit would.
    StudioProject elsewhere = store.load(project.id);
    elsewhere.script = QStringLiteral("Written by hand");
    store.save(elsewhere);
    const QByteArray theirFile = readFile(store.projectFile(project.id));
    StudioViewModel& studio = *first->studio();

    editProductName(*first, QStringLiteral("One"));
    studio.saveNow();
    ASSERT_TRUE(studio.errorMessage());
    // The first save reports that the file changed. With the message cleared, it can only return
    // if the second save reports it again.
    studio.setErrorMessage(std::nullopt);
    editProductName(*first, QStringLiteral("Two"));
    studio.saveNow();

    EXPECT_EQ(readFile(store.projectFile(project.id)), theirFile);
    EXPECT_EQ(studio.errorMessage(), std::nullopt) << "said once";
    const QStringList kept = keptCopies(project);
    // Two saves leave a single copy holding "Two", so the second save replaced the first copy's
    // content and did not add another.
    ASSERT_EQ(kept.size(), 1);
    const StudioProject ours =
        decodeJSONDocument<StudioProject>(readFile(QDir(folderOf(project)).filePath(kept.first())));
    EXPECT_EQ(ours.product.name, QStringLiteral("Two"));
    // The hand-written script is not in the copy: the studio's version is kept as it was, without
    // merging the other one in.
    EXPECT_EQ(ours.script, QString());
}

TEST_F(SharedProjectTest, WhileTheFileOnDiskIsAnotherVersionNoFileItNamesIsDeletedOrTrashed) {
    env.speech->voices = {{QStringLiteral("fil-1"), QStringLiteral("Bea"), QStringLiteral("fil"),
                           SpeechEngine::VoiceQuality::standard}};
    env.speech->chunks = {testing::FakeSpeechEngine::audio(testing::FakeSpeechEngine::kSampleRate),
                          testing::FakeSpeechEngine::end()};
    struct Case {
        const char* name;
        std::function<void(StudioViewModel&, const VideoAsset&)> act;
    };
    const QList<Case> cases{
        {"removing the voiceover",
         [](StudioViewModel& studio, const VideoAsset&) { studio.removeVoiceover(); }},
        {"making another voiceover",
         [](StudioViewModel& studio, const VideoAsset&) {
             studio.generateVoiceover();
             // The voiceover is made asynchronously, so the case waits until no activity is left.
             // The check on the file name then makes sure a new recording replaced the old one in
             // the project, which is when the old file could be deleted. A failed ASSERT returns
             // from this lambda only, not from the test.
             ASSERT_TRUE(StudioTestEnvironment::waitUntil([&] { return !studio.activity(); }));
             ASSERT_NE(studio.project().voiceover.audioFile,
                       QStringLiteral("voiceover-0A1B2C3D.wav"));
         }},
        {"removing the clip",
         [](StudioViewModel& studio, const VideoAsset& clip) { studio.removeAsset(clip); }},
    };
    // Each action runs twice: with the studio not having saved since the file changed, and after
    // it has already saved a copy beside it. That makes six rounds, each on a new project.
    for (const bool savedSince : {false, true}) {
        for (const Case& testCase : cases) {
            SCOPED_TRACE(std::string(testCase.name) + (savedSince ? ", saved since" : ""));
            StudioProject project(QStringLiteral("Shared"), {});
            VideoAsset clip;
            clip.id = QUuid::createUuid();
            clip.originalFilename = QStringLiteral("clip.mp4");
            clip.storage = AssetStorage::managed("source/" + uuidText(clip.id) + ".mp4");
            project.assets.append(clip);
            project.script = QStringLiteral("Hello there.");
            project.voiceover.providerID = QStringLiteral("system");
            project.voiceover.languageCode = QStringLiteral("fil");
            project.voiceover.audioFile = QStringLiteral("voiceover-0A1B2C3D.wav");
            store.save(project);
            const QDir folder(folderOf(project));
            const QStringList named{"source/" + uuidText(clip.id) + ".mp4",
                                    QStringLiteral("audio/voiceover-0A1B2C3D.wav")};
            // Empty files will do, as only their existence is checked. QFile does not create
            // folders, so this relies on the save above having made source and audio. The files
            // must exist before the project is opened, and they outlast the opening because the
            // project names them.
            for (const QString& name : named) {
                QFile file(folder.filePath(name));
                ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
            }
            first->reloadProjects();
            first->openProject(project);
            ASSERT_NE(first->studio(), nullptr);
            StudioViewModel& studio = *first->studio();
            // Another program writes its version, which still names both files.
            StudioProject elsewhere = store.load(project.id);
            elsewhere.product.name = QStringLiteral("Changed by hand");
            store.save(elsewhere);
            if (savedSince) {
                editProductName(*first, QStringLiteral("Ours"));
                studio.saveNow();
                ASSERT_EQ(keptCopies(project).size(), 1);
            }

            testCase.act(studio, clip);

            for (const QString& name : named)
                EXPECT_TRUE(QFileInfo::exists(folder.filePath(name))) << name.toStdString();
            // The whole document is compared, so the action may not have written anything of its
            // own into the other version.
            EXPECT_EQ(store.load(project.id), elsewhere);
            first->closeStudio();
        }
    }
}

TEST_F(SharedProjectTest, OpeningAProjectRemovesWhatKilledSavesImportsAndVoiceoversLeftBehind) {
    const StudioProject project = savedProject(QStringLiteral("Killed"));
    const QDir folder(folderOf(project));
    const QString partial =
        QStringLiteral("source/.%1.mp4.partial-%2")
            .arg(uuidText(QUuid::createUuid()), QUuid::createUuid().toString(QUuid::WithoutBraces));
    // None of these names appears in the saved project. They cover half-written copies, a finished
    // clip and its thumbnail that were never recorded, an unfinished project file, and voiceover
    // audio both finished and in progress.
    const QStringList leftovers{partial,
                                "source/" + uuidText(QUuid::createUuid()) + ".mp4",
                                "thumbnails/" + uuidText(QUuid::createUuid()) + ".jpg",
                                ".project.json.partial-" +
                                    QUuid::createUuid().toString(QUuid::WithoutBraces),
                                QStringLiteral("audio/voiceover-1A2B3C4D.wav"),
                                QStringLiteral("audio/.voiceover-5E6F7A8B-Xy12Zw.part")};
    for (const QString& name : leftovers) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
    }

    // The leftovers have to be in place by now, since it is the opening that clears them away.
    first->openProject(project);

    ASSERT_NE(first->studio(), nullptr);
    for (const QString& name : leftovers)
        EXPECT_FALSE(QFileInfo::exists(folder.filePath(name))) << name.toStdString();
}

class LateImportTest : public SharedProjectTest {
protected:
    // The base class has already made both applications when this runs, so the setting must take
    // effect at the time of an import. Without it these tests would have no copies in the project
    // folder to count.
    LateImportTest() { env.preferences->setValue(PreferenceKey::copyOnImport, true); }

    fixtures::MovieFixtureOptions oneSecond() const {
        fixtures::MovieFixtureOptions options;
        options.duration = 1;
        return options;
    }

    fixtures::FixtureFolder files;
};

TEST_F(LateImportTest, AnImportOutlivingItsStudioIsRecordedWhereverTheProjectIsThen) {
    enum class Then { closed, anotherOpened, reopened };
    struct Case {
        const char* name;
        Then then;
    };
    // Made once and used in every round; the import copies them and leaves the originals for the
    // next round.
    const QStringList picked{files.movie(QStringLiteral("one.mp4"), oneSecond()),
                             files.movie(QStringLiteral("two.mp4"), oneSecond())};
    const StudioProject other = savedProject(QStringLiteral("Other"));
    for (const Case& testCase :
         {Case{"closed", Then::closed}, Case{"another project opened", Then::anotherOpened},
          Case{"reopened meanwhile", Then::reopened}}) {
        SCOPED_TRACE(testCase.name);
        const StudioProject project = savedProject(QStringLiteral("Importing"));
        first->openProject(project);
        bool done = false;

        // Starts the import without waiting. The studio is closed or left before the event loop
        // runs again, so the import has to finish without it.
        awaitThenMark(first->studio()->importVideos(picked), &done);
        if (testCase.then == Then::closed) {
            first->closeStudio();
        } else {
            first->openProject(other);
        }
        // By this point the project has been left for the other one, so this opens a second studio
        // on it while the first one's import is still going on.
        if (testCase.then == Then::reopened)
            first->openProject(project); // the import's copies must survive this opening
        EXPECT_EQ(second->studio(), nullptr);
        // When the project was closed or left for another, no studio has it open any more, so only
        // the running import can be what keeps the second application out.
        second->openProject(project);
        EXPECT_EQ(second->errorMessage(), kInUse) << "the import holds the project";
        second->setErrorMessage(std::nullopt);
        ASSERT_TRUE(StudioTestEnvironment::waitUntil([&] { return done; }));

        // Read from disk through the separate store, so the clips count only if the import was
        // recorded in the project file.
        const StudioProject saved = store.load(project.id);
        ASSERT_EQ(saved.assets.size(), 2);
        EXPECT_EQ(saved.timeline.segments.size(), 2);
        EXPECT_EQ(saved.status, ProjectStatus::readyForEditing);
        EXPECT_EQ(QDir(QDir(folderOf(project)).filePath("source")).entryList(QDir::Files).size(),
                  2);
        // Recording the import changes the project file, and that must not be taken for a foreign
        // change that calls for a copy beside it.
        EXPECT_TRUE(keptCopies(project).isEmpty());
        const auto entry = std::find_if(first->projects().cbegin(), first->projects().cend(),
                                        [&](const StudioProject& p) { return p.id == project.id; });
        ASSERT_NE(entry, first->projects().cend());
        EXPECT_EQ(entry->assets, saved.assets) << "the library shows the clips";
        // The reopened studio was loaded before the clips were recorded, so it has to take them
        // up. Closing it must then agree with the file and leave no copy.
        if (testCase.then == Then::reopened) {
            EXPECT_EQ(first->studio()->project().assets, saved.assets);
            first->closeStudio();
            EXPECT_TRUE(keptCopies(project).isEmpty());
        }
        EXPECT_EQ(first->errorMessage(), std::nullopt);
        // Leaves the first application without a studio for the next round. It matters after the
        // round that opened the other project, which is still on screen here.
        first->closeStudio();
    }
}

TEST_F(LateImportTest, AnImportInAStudioLeftByAFailedOpenKeepsItsCopiesThroughAReopen) {
    const QStringList picked{files.movie(QStringLiteral("one.mp4"), oneSecond()),
                             files.movie(QStringLiteral("two.mp4"), oneSecond())};
    const StudioProject project = savedProject(QStringLiteral("Importing"));
    first->openProject(project);
    // This project was never saved, so the open fails and the importing project's studio stays on
    // screen. The import below starts in that studio.
    first->openProject(StudioProject(QStringLiteral("Gone"), {}));
    ASSERT_NE(first->studio(), nullptr);
    // Clears the failed open's message so that the last check speaks only for the import and the
    // reopening.
    first->setErrorMessage(std::nullopt);
    bool done = false;

    awaitThenMark(first->studio()->importVideos(picked), &done);
    // The copies are made; what the import made is not recorded yet.
    abandonableWorkers().waitForDone();
    // Opening clears away unrecorded files, so this is the moment at which the fresh copies could
    // be lost.
    first->openProject(project);
    ASSERT_TRUE(StudioTestEnvironment::waitUntil([&] { return done; }));

    const StudioProject saved = store.load(project.id);
    ASSERT_EQ(saved.assets.size(), 2);
    for (const VideoAsset& clip : saved.assets) {
        SCOPED_TRACE(clip.originalFilename.toStdString());
        // Null would mean that the clip refers to its original place and not to a copy in the
        // project folder.
        const AssetStorage::Managed* copy = clip.storage.asManaged();
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(QFileInfo::exists(QDir(folderOf(project)).filePath(copy->relativePath)));
        // Thumbnails are checked as well, because opening also removes those that belong to no
        // recorded clip.
        const std::optional<QString> thumbnail = Thumbnail::path(store, project.id, clip);
        ASSERT_TRUE(thumbnail);
        EXPECT_TRUE(QFileInfo::exists(*thumbnail));
    }
    EXPECT_EQ(first->studio()->project().assets, saved.assets);
    EXPECT_EQ(first->errorMessage(), std::nullopt);
}

// A lock file that is a link (to another project's lock, say) would let two windows open the
// project: the project is not opened, and the user is told why.
TEST_F(SharedProjectTest, AProjectWhoseLockFileIsALinkIsNotOpenedAndTheUserIsTold) {
    const StudioProject project = savedProject(QStringLiteral("Linked lock"));
    // Lies beside the workspace folder, not in it, so the link leads out of the project
    // altogether.
    const QString elsewhere = QFileInfo(env.workspace).dir().filePath(QStringLiteral("lock"));
    QFile target(elsewhere);
    // The target has to exist, so that the link can be followed and would open like an ordinary
    // file.
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.close();
    // QFile::link does not replace an existing file, so the link is put in place before the
    // project has ever been opened.
    ASSERT_TRUE(QFile::link(elsewhere, QDir(folderOf(project)).filePath(ProjectLock::kFileName)));

    first->openProject(project);

    // No studio may appear, and the message has to be the one for an unusable lock, not the one
    // for a project in use.
    EXPECT_EQ(first->studio(), nullptr);
    EXPECT_EQ(first->errorMessage(), ProjectStoreError::lockUnusable().message());
}

} // namespace
} // namespace tavrin
