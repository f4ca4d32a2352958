#include "async/MainTask.h"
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

MainTask awaitThenMark(Async<void> work, bool* done) {
    co_await std::move(work);
    *done = true;
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Two application objects on one workspace folder, as two running copies of Tavrin have.
class SharedProjectTest : public ::testing::Test {
protected:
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
        for (const QString& name : QDir(folderOf(project)).entryList(QDir::Files)) {
            if (ProjectStore::isKeptCopyName(name))
                kept.append(name);
        }
        return kept;
    }
    static void editProductName(AppState& app, const QString& name) {
        StudioProject edited = app.studio()->project();
        edited.product.name = name;
        app.studio()->setProject(edited);
    }

    StudioTestEnvironment env;
    ProjectStore store{env.workspace};
    std::unique_ptr<AppState> first = env.makeAppState();
    std::unique_ptr<AppState> second = env.makeAppState();
};

TEST_F(SharedProjectTest, ASecondApplicationCannotOpenRenameOrTrashAProjectTheFirstHasOpen) {
    const StudioProject project = savedProject(QStringLiteral("Shared"));
    first->openProject(project);
    ASSERT_NE(first->studio(), nullptr);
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
        second->setErrorMessage(std::nullopt);
        testCase.act();
        EXPECT_EQ(second->errorMessage(), kInUse);
        EXPECT_EQ(second->studio(), nullptr);
        EXPECT_EQ(readFile(store.projectFile(project.id)), onDisk);
    }

    first->closeStudio();
    second->setErrorMessage(std::nullopt);
    second->openProject(project);
    ASSERT_NE(second->studio(), nullptr);
    EXPECT_EQ(second->errorMessage(), std::nullopt);
    first->openProject(project);
    EXPECT_EQ(first->errorMessage(), kInUse);
}

TEST_F(SharedProjectTest, WithTheLockTakenOutAChangeOnDiskOutlivesACloseWithoutEdits) {
    const StudioProject project = savedProject(QStringLiteral("Shared"));
    first->openProject(project);
    ASSERT_TRUE(QFile::remove(QDir(folderOf(project)).filePath(ProjectLock::kFileName)));
    second->openProject(project);
    ASSERT_NE(second->studio(), nullptr);
    editProductName(*second, QStringLiteral("The second's edit"));
    second->studio()->saveNow();

    first->closeStudio();

    EXPECT_EQ(store.load(project.id).product.name, QStringLiteral("The second's edit"));
    const QStringList kept = keptCopies(project);
    ASSERT_EQ(kept.size(), 1);
    const StudioProject firstVersion =
        decodeJSONDocument<StudioProject>(readFile(QDir(folderOf(project)).filePath(kept.first())));
    EXPECT_EQ(firstVersion.product.name, project.product.name);
    ASSERT_TRUE(first->errorMessage());
    EXPECT_TRUE(first->errorMessage()->contains(kept.first())) << "says where its version went";

    second->closeStudio();
    EXPECT_EQ(store.load(project.id).product.name, QStringLiteral("The second's edit"));
    EXPECT_EQ(second->errorMessage(), std::nullopt);
}

TEST_F(SharedProjectTest, OnceTheFileChangedUnderItAStudioSavesOnlyBesideIt) {
    const StudioProject project = savedProject(QStringLiteral("Shared"));
    first->openProject(project);
    StudioProject elsewhere = store.load(project.id);
    elsewhere.script = QStringLiteral("Written by hand");
    store.save(elsewhere);
    const QByteArray theirFile = readFile(store.projectFile(project.id));
    StudioViewModel& studio = *first->studio();

    editProductName(*first, QStringLiteral("One"));
    studio.saveNow();
    ASSERT_TRUE(studio.errorMessage());
    studio.setErrorMessage(std::nullopt);
    editProductName(*first, QStringLiteral("Two"));
    studio.saveNow();

    EXPECT_EQ(readFile(store.projectFile(project.id)), theirFile);
    EXPECT_EQ(studio.errorMessage(), std::nullopt) << "said once";
    const QStringList kept = keptCopies(project);
    ASSERT_EQ(kept.size(), 1);
    const StudioProject ours =
        decodeJSONDocument<StudioProject>(readFile(QDir(folderOf(project)).filePath(kept.first())));
    EXPECT_EQ(ours.product.name, QStringLiteral("Two"));
    EXPECT_EQ(ours.script, QString());
}

TEST_F(SharedProjectTest, OpeningAProjectRemovesWhatKilledSavesAndImportsLeftBehind) {
    const StudioProject project = savedProject(QStringLiteral("Killed"));
    const QDir folder(folderOf(project));
    const QString partial =
        QStringLiteral("source/.%1.mp4.partial-%2")
            .arg(uuidText(QUuid::createUuid()), QUuid::createUuid().toString(QUuid::WithoutBraces));
    const QStringList leftovers{partial, "source/" + uuidText(QUuid::createUuid()) + ".mp4",
                                "thumbnails/" + uuidText(QUuid::createUuid()) + ".jpg",
                                ".project.json.partial-" +
                                    QUuid::createUuid().toString(QUuid::WithoutBraces)};
    for (const QString& name : leftovers) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
    }

    first->openProject(project);

    ASSERT_NE(first->studio(), nullptr);
    for (const QString& name : leftovers)
        EXPECT_FALSE(QFileInfo::exists(folder.filePath(name))) << name.toStdString();
}

class LateImportTest : public SharedProjectTest {
protected:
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

        awaitThenMark(first->studio()->importVideos(picked), &done);
        if (testCase.then == Then::closed) {
            first->closeStudio();
        } else {
            first->openProject(other);
        }
        if (testCase.then == Then::reopened)
            first->openProject(project); // the import's copies must survive this opening
        EXPECT_EQ(second->studio(), nullptr);
        second->openProject(project);
        EXPECT_EQ(second->errorMessage(), kInUse) << "the import holds the project";
        second->setErrorMessage(std::nullopt);
        ASSERT_TRUE(StudioTestEnvironment::waitUntil([&] { return done; }));

        const StudioProject saved = store.load(project.id);
        ASSERT_EQ(saved.assets.size(), 2);
        EXPECT_EQ(saved.timeline.segments.size(), 2);
        EXPECT_EQ(saved.status, ProjectStatus::readyForEditing);
        EXPECT_EQ(QDir(QDir(folderOf(project)).filePath("source")).entryList(QDir::Files).size(),
                  2);
        EXPECT_TRUE(keptCopies(project).isEmpty());
        const auto entry = std::find_if(first->projects().cbegin(), first->projects().cend(),
                                        [&](const StudioProject& p) { return p.id == project.id; });
        ASSERT_NE(entry, first->projects().cend());
        EXPECT_EQ(entry->assets, saved.assets) << "the library shows the clips";
        if (testCase.then == Then::reopened) {
            EXPECT_EQ(first->studio()->project().assets, saved.assets);
            first->closeStudio();
            EXPECT_TRUE(keptCopies(project).isEmpty());
        }
        EXPECT_EQ(first->errorMessage(), std::nullopt);
        first->closeStudio();
    }
}

// A lock file that is a link (to another project's lock, say) would let two windows open the
// project: the project is not opened, and the user is told why.
TEST_F(SharedProjectTest, AProjectWhoseLockFileIsALinkIsNotOpenedAndTheUserIsTold) {
    const StudioProject project = savedProject(QStringLiteral("Linked lock"));
    const QString elsewhere = QFileInfo(env.workspace).dir().filePath(QStringLiteral("lock"));
    QFile target(elsewhere);
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.close();
    ASSERT_TRUE(QFile::link(elsewhere, QDir(folderOf(project)).filePath(ProjectLock::kFileName)));

    first->openProject(project);

    EXPECT_EQ(first->studio(), nullptr);
    EXPECT_EQ(first->errorMessage(), ProjectStoreError::lockUnusable().message());
}

} // namespace
} // namespace tavrin
