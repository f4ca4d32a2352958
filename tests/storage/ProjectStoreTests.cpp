/*
 * Drives ProjectStore on real files in a temporary home, from listing, loading and saving to kept
 * copies, duplicates and the Trash. A typical test saves a project, changes its folder or document
 * on disk directly, calls the store again and compares both the answer and the bytes left behind.
 * A project is a folder named by its UUID that holds project.json and the media folders, so path
 * and identity have to agree. Failures come as ProjectStoreError on loading and FileOperationError
 * on file work, told apart by kind and cause. Reads that could block run on a thread of their own.
 */
#include "model/JSONCoding.h"
#include "model/UuidText.h"
#include "model/support/DocumentPrinters.h"
#include "model/support/QtPrinters.h"
#include "model/support/SampleProjects.h"
#include "storage/AssetLocatorError.h"
#include "storage/FileOperationError.h"
#include "storage/ProjectStore.h"
#include "storage/ProjectStoreError.h"
#include "storage/support/FileSizeLimit.h"
#include "storage/support/TemporaryHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <limits>
#include <span>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tavrin {
namespace {

const QStringList kSubfolders{"source", "thumbnails", "audio", "captions", "previews", "exports"};

void writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

// A file that cannot be opened and an empty one both give empty bytes, so an empty result alone
// does not tell them apart.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a link holds, as it was written.
std::string linkText(const QString& path) {
    // The error code keeps a path that is no link from throwing; it gives an empty text. QFileInfo
    // would give the target as an absolute path, which hides whether the link was written as a
    // relative one.
    std::error_code error;
    return std::filesystem::read_symlink(QFile::encodeName(path).toStdString(), error).string();
}

class ProjectStoreTest : public ::testing::Test {
protected:
    // A save writes the dates as they are given, so setting modifiedAt here fixes the project's
    // place in a listing.
    StudioProject savedProject(const QString& name, const QDateTime& modifiedAt) {
        StudioProject project(name, {});
        project.createdAt = modifiedAt;
        project.modifiedAt = modifiedAt;
        store.save(project);
        return project;
    }

    // Declared in the order they need one another: home gives the path of workspace, and workspace
    // is handed to store. The workspace folder does not exist until a first save makes it.
    testing::TemporaryHome home;
    QString workspace = home.filePath(QStringLiteral("Workspace"));
    ProjectStore store{workspace};
};

// Gives the kind of error a load fails with. A load that succeeds is recorded as a failure first,
// so the value returned after it, there because the function needs one, cannot make a test pass.
ProjectStoreError::Kind loadFailure(const ProjectStore& store, const QUuid& id) {
    try {
        store.load(id);
    } catch (const ProjectStoreError& error) {
        return error.kind();
    }
    ADD_FAILURE() << "loaded " << uuidText(id).toStdString();
    return ProjectStoreError::Kind::notFound;
}

TEST_F(ProjectStoreTest, ListGivesReadableProjectsNewestFirstAndNamesTheUnreadableFolders) {
    // Listing a workspace that does not exist gives an empty result and does not create the
    // folder.
    EXPECT_TRUE(store.list().projects.isEmpty());
    EXPECT_TRUE(store.list().failures.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(workspace));

    const StudioProject older = savedProject("Older", testing::utcDate(2025, 1, 1, 0, 0, 0));
    const StudioProject newer = savedProject("Newer", testing::utcDate(2025, 6, 1, 0, 0, 0));
    const StudioProject middle = savedProject("Middle", testing::utcDate(2025, 3, 1, 0, 0, 0));
    const QDir root(workspace);

    // These entries are passed over in silence, neither listed nor named as failures: a folder
    // whose name is no UUID, a file with a UUID name, a UUID folder without project.json, and a
    // folder with its UUID in lower case, although the document in it is sound.
    QDir().mkpath(root.filePath("notes"));
    writeFile(root.filePath(uuidText(QUuid::createUuid())), "{}");
    QDir().mkpath(root.filePath(uuidText(QUuid::createUuid()) + "/source"));
    StudioProject lowerCase("Lower", {});
    writeFile(root.filePath(uuidText(lowerCase.id).toLower() + "/project.json"),
              encodeJSONDocument(lowerCase));
    // From here on come folders that have the right name and a project file, but one that cannot
    // be used: cut-off JSON, a schema version of 2, and a document whose id is not the folder's.
    // They go into failures.
    const QString corrupt = uuidText(QUuid::createUuid());
    writeFile(root.filePath(corrupt + "/project.json"), "{ \"schemaVersion\": 1, ");
    StudioProject newerVersion("Future", {});
    newerVersion.schemaVersion = 2;
    writeFile(root.filePath(uuidText(newerVersion.id) + "/project.json"),
              encodeJSONDocument(newerVersion));
    const QString foreign = uuidText(QUuid::createUuid());
    writeFile(root.filePath(foreign + "/project.json"), readFile(store.projectFile(older.id)));

    const ProjectListing listing = store.list();
    QStringList names;
    for (const StudioProject& project : listing.projects)
        names.append(project.name);
    EXPECT_EQ(names, (QStringList{"Newer", "Middle", "Older"}));
    EXPECT_EQ(listing.projects[2], older);
    QStringList failures = listing.failures;
    failures.sort();
    QStringList expected{corrupt, uuidText(newerVersion.id), foreign};
    expected.sort();
    EXPECT_EQ(failures, expected);
}

TEST_F(ProjectStoreTest, LoadTellsMissingUnreadableAndNewerDocumentsApart) {
    const QUuid absent = QUuid::createUuid();
    EXPECT_EQ(loadFailure(store, absent), ProjectStoreError::Kind::notFound);

    StudioProject project("P", {});
    store.save(project);
    // Forty bytes end inside the JSON, so the file is there but cannot be parsed: unreadable, not
    // notFound.
    QFile::resize(store.projectFile(project.id), 40);
    try {
        store.load(project.id);
        FAIL();
    } catch (const ProjectStoreError& error) {
        EXPECT_EQ(error.kind(), ProjectStoreError::Kind::unreadable);
        EXPECT_EQ(error.message(), "The project \u201C" + uuidText(project.id) +
                                       "\u201D could not be read. Its project file may be "
                                       "damaged.");
    }

    // The comma expression sets the version, saves and loads in one go. Versions 0, -3 and 1 load,
    // and 2 is refused below: saving writes the version it is given, and the check is made on
    // loading.
    for (int version : {0, -3, 1})
        EXPECT_NO_THROW(
            (project.schemaVersion = version, store.save(project), store.load(project.id)))
            << version;
    project.schemaVersion = 2;
    store.save(project);
    EXPECT_EQ(loadFailure(store, project.id), ProjectStoreError::Kind::newerSchema);
    EXPECT_EQ(ProjectStoreError::newerSchema().message(),
              "This project was saved by a newer version of Tavrin. Update the app to open it.");
    EXPECT_EQ(ProjectStoreError::notFound().message(),
              "This project could not be found. It may have been moved or deleted.");
}

// Runs `read` on a thread of its own. A read that waits for a writer on a FIFO is let go
// by opening the FIFO for writing, so a hang shows as a failure instead of stopping the run.
template <typename Read> auto readWithoutHanging(const QString& fifo, Read read) {
    std::future<decltype(read())> reading = std::async(std::launch::async, read);
    if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "the read waited for a writer";
        const int writer =
            ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0)
            ::close(writer);
    }
    // Waits for the read to end, then gives its result or rethrows its exception, so a caller can
    // use this like a direct call.
    return reading.get();
}

TEST_F(ProjectStoreTest, OnlyARegularProjectFileOfAtMost16MBIsRead) {
    constexpr qsizetype kLimit = 16 * 1024 * 1024;
    // JSON allows spaces after the document, so padding changes the size and nothing else: a
    // document of 1,000 bytes gets 16,776,216 spaces to reach 16,777,216.
    const auto paddedTo = [](const StudioProject& project, qsizetype size) {
        QByteArray document = encodeJSONDocument(project);
        return document + QByteArray(size - document.size(), ' ');
    };
    const auto fifo = [](const QString& path) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    };
    const struct {
        const char* name;
        std::function<void(const StudioProject&, const QString&)> make;
        bool readable;
    } cases[] = {
        {"a document of 16 MB",
         [&](const StudioProject& p, const QString& path) { writeFile(path, paddedTo(p, kLimit)); },
         true},
        {"a document one byte over 16 MB",
         [&](const StudioProject& p, const QString& path) {
             writeFile(path, paddedTo(p, kLimit + 1));
         },
         false},
        {"a FIFO", [&](const StudioProject&, const QString& path) { fifo(path); }, false},
        {"a link to its document outside the workspace",
         [&](const StudioProject& p, const QString& path) {
             const QString outside = home.filePath(QStringLiteral("outside.json"));
             writeFile(outside, encodeJSONDocument(p));
             QDir().mkpath(QFileInfo(path).absolutePath());
             ASSERT_TRUE(QFile::link(outside, path));
         },
         false},
        {"a folder", [&](const StudioProject&, const QString& path) { QDir().mkpath(path); },
         false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const StudioProject project(QStringLiteral("P"), {});
        const QString path = store.projectFile(project.id);
        testCase.make(project, path);

        // A refused file is expected to be unreadable, not notFound, as something does stand at
        // the path. Other exceptions pass through the thread to the test.
        const bool loaded = readWithoutHanging(path, [&] {
            try {
                return store.load(project.id).id == project.id;
            } catch (const ProjectStoreError& error) {
                EXPECT_EQ(error.kind(), ProjectStoreError::Kind::unreadable);
                return false;
            }
        });
        EXPECT_EQ(loaded, testCase.readable);
        const ProjectListing listing = readWithoutHanging(path, [&] { return store.list(); });
        EXPECT_EQ(listing.failures.contains(uuidText(project.id)), !testCase.readable);
        // Clears the folder before the next case: a FIFO left behind would be met by later
        // listings, and readWithoutHanging releases just the path it is given.
        QDir(store.projectFolder(project.id)).removeRecursively();
    }
}

// The resting status follows what the project holds: exports give completed, otherwise cuts give
// readyForEditing, otherwise clips give readyForAnalysis, otherwise it is draft. It replaces
// analyzing and exporting when a document is read. The stored failed and readyForEditing are kept
// even where the rule would say something else, as in the last row, which has clips but no cuts.
TEST_F(ProjectStoreTest, AStatusOfAJobThatCannotBeRunningReadsAsTheRestingStatus) {
    struct Case {
        const char* name;
        ProjectStatus stored;
        bool hasClips;
        bool hasCuts;
        bool hasExport;
        ProjectStatus read;
    };
    const QList<Case> cases{
        {"analyzing, no clips", ProjectStatus::analyzing, false, false, false,
         ProjectStatus::draft},
        {"analyzing, clips only", ProjectStatus::analyzing, true, false, false,
         ProjectStatus::readyForAnalysis},
        {"exporting, with cuts", ProjectStatus::exporting, true, true, false,
         ProjectStatus::readyForEditing},
        {"exporting, exported before", ProjectStatus::exporting, true, true, true,
         ProjectStatus::completed},
        {"failed stays", ProjectStatus::failed, true, true, false, ProjectStatus::failed},
        {"a resting status stays as stored", ProjectStatus::readyForEditing, true, false, false,
         ProjectStatus::readyForEditing},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        StudioProject project = testing::fullSampleProject();
        // A new id gives each case a project of its own. Earlier ones stay in the workspace, so
        // the listing is searched by id below.
        project.id = QUuid::createUuid();
        if (!testCase.hasClips)
            project.assets.clear();
        if (!testCase.hasCuts)
            project.timeline.segments.clear();
        if (!testCase.hasExport)
            project.exports.clear();
        project.status = testCase.stored;
        // The running status goes to disk as it is; load and list both have to translate it.
        store.save(project);

        EXPECT_EQ(store.load(project.id).status, testCase.read);
        const QList<StudioProject> listed = store.list().projects;
        const auto entry = std::find_if(listed.cbegin(), listed.cend(),
                                        [&](const StudioProject& p) { return p.id == project.id; });
        ASSERT_NE(entry, listed.cend());
        EXPECT_EQ(entry->status, testCase.read);
    }
}

// Only the hidden temporary names the project file is written under are the application's
// own: any other name beside it may be a copy the user made.
TEST_F(ProjectStoreTest, SaveRemovesTheTemporaryFilesOfEarlierSavesCutShortAndNothingElse) {
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    struct Case {
        QString name;
        bool removed;
    };
    // The whole name has to match: the hidden prefix followed by a full UUID and nothing more. Two
    // UUIDs show that more than one leftover goes; "unfinished" is no UUID, and ".bak" behind one
    // makes it another name.
    const QList<Case> cases{
        {".project.json.partial-" + uuid, true},
        {".project.json.partial-" + QUuid::createUuid().toString(QUuid::WithoutBraces), true},
        {"project.json.backup", false},
        {"project.json.before", false},
        {"project.json.2024v1", false},
        {"project.json.Ab12Cd", false},
        {".project.json.partial-unfinished", false},
        {".project.json.partial-" + uuid + ".bak", false},
        {".notes.json.partial-" + uuid, false},
        {"project-kept-20250101-120000.json", false},
    };
    const StudioProject project("P", {});
    const QDir folder(store.projectFolder(project.id));
    for (const Case& testCase : cases)
        writeFile(folder.filePath(testCase.name), "{}");

    store.save(project);

    for (const Case& testCase : cases)
        EXPECT_NE(QFileInfo::exists(folder.filePath(testCase.name)), testCase.removed)
            << testCase.name.toStdString();
    EXPECT_EQ(store.load(project.id), project);
}

TEST_F(ProjectStoreTest, AFileVersionTellsWhetherTheFileWasWrittenSince) {
    StudioProject project("P", {});
    EXPECT_EQ(store.fileVersion(project.id), ProjectFileVersion::absent());

    const ProjectFileVersion written = store.save(project);
    EXPECT_EQ(store.fileVersion(project.id), written);
    EXPECT_NE(written, ProjectFileVersion::absent());

    project.name = "Changed elsewhere";
    // A second store on the same workspace acts as another writer; the first one has to look at
    // the disk to notice.
    ProjectStore(workspace).save(project);
    EXPECT_NE(store.fileVersion(project.id), written);

    // A project file that cannot be read equals nothing, not even itself.
    const StudioProject blocked("Blocked", {});
    // A folder at the project file's path makes it unreadable. Since its version differs even from
    // itself, a comparison with a remembered version comes out as changed.
    QDir().mkpath(store.projectFile(blocked.id));
    EXPECT_NE(store.fileVersion(blocked.id), store.fileVersion(blocked.id));
}

TEST_F(ProjectStoreTest, AKeptCopyLiesBesideTheFileUnderANameThatSaysWhen) {
    const QString name = ProjectStore::keptCopyName(testing::utcDate(2025, 3, 4, 5, 6, 7));
    EXPECT_EQ(name, "project-kept-20250304-050607.json");
    EXPECT_TRUE(ProjectStore::isKeptCopyName(name));
    for (const char* other :
         {"project.json", "project-kept-2025.json", "xproject-kept-20250304-050607.json"})
        EXPECT_FALSE(ProjectStore::isKeptCopyName(other)) << other;

    const StudioProject theirs = savedProject("Theirs", testing::utcDate(2025, 3, 4, 0, 0, 0));
    const QByteArray theirFile = readFile(store.projectFile(theirs.id));
    // The changed project has the same id, so its copy lands in the same folder, where the project
    // file has to keep its bytes.
    StudioProject ours = theirs;
    ours.name = "Ours";
    store.saveKeptCopy(ours, name);

    EXPECT_EQ(readFile(store.projectFile(theirs.id)), theirFile);
    EXPECT_EQ(decodeJSONDocument<StudioProject>(
                  readFile(QDir(store.projectFolder(theirs.id)).filePath(name))),
              ours);
}

TEST_F(ProjectStoreTest, SaveRecreatesTheWholeFolderAndWritesTheDocumentAsItIs) {
    const StudioProject project = testing::fullSampleProject();
    store.save(project);
    QDir(store.projectFolder(project.id)).removeRecursively();

    store.save(project);
    for (const QString& name : kSubfolders)
        EXPECT_TRUE(QFileInfo(store.projectFolder(project.id) + u'/' + name).isDir()) << name;
    EXPECT_EQ(readFile(store.projectFile(project.id)), encodeJSONDocument(project));
    EXPECT_EQ(store.load(project.id), project);
}

// A project folder that went under an open project (deleted, or on a drive that was
// unplugged) is not made again with nothing but the document in it: the save fails with the
// cause "folder gone", even where the folder above it cannot be written.
TEST_F(ProjectStoreTest, SavingAnExistingProjectWhoseFolderIsGoneFailsAndMakesNothingAgain) {
    // Only the media folders inside a project folder that is there are made again.
    const StudioProject kept("Kept", {});
    store.save(kept);
    ASSERT_TRUE(QDir(store.projectFolder(kept.id) + "/audio").removeRecursively());
    store.saveExisting(kept);
    EXPECT_TRUE(QFileInfo(store.projectFolder(kept.id) + "/audio").isDir());
    EXPECT_EQ(store.load(kept.id), kept);

    const QString gone = QStringLiteral("tavrin-gone-") + uuidText(QUuid::createUuid());
    // An empty third field stands for the project's own folder; otherwise the folder named there
    // is deleted.
    const struct {
        const char* name;
        QString workspace;
        QString removed;
    } cases[] = {
        {"project folder deleted", workspace, {}},
        {"workspace deleted", home.filePath("Deleted"), home.filePath("Deleted")},
        // A folder no one may make anything in, as root too.
        {"drive gone", QStringLiteral("/sys/") + gone + QStringLiteral("/Projects"), {}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const ProjectStore inWorkspace(testCase.workspace);
        const StudioProject project("Gone", {});
        // Saves first where the folder above the workspace exists. Under /sys nothing can be made,
        // so that case goes straight to the failing saves.
        if (QFileInfo(testCase.workspace).dir().exists())
            inWorkspace.save(project);
        QDir(testCase.removed.isEmpty() ? inWorkspace.projectFolder(project.id) : testCase.removed)
            .removeRecursively();
        const std::function<void()> saves[] = {
            [&] { inWorkspace.saveExisting(project); },
            [&] { inWorkspace.saveKeptCopy(project, "project-kept-20250101-000000.json"); },
        };
        // Both kinds of save run against the same deleted folder, so the first must not have made
        // it again for the second.
        for (const auto& save : saves) {
            try {
                save();
                ADD_FAILURE() << "saved";
            } catch (const FileOperationError& error) {
                EXPECT_EQ(error.cause(), FileFailureCause::folderGone);
            }
        }
        EXPECT_FALSE(QFileInfo::exists(inWorkspace.projectFolder(project.id)));
    }
}

TEST_F(ProjectStoreTest, AFailedSaveLeavesThePreviousFileByteForByte) {
    const StudioProject saved = testing::fullSampleProject();
    store.save(saved);
    const QByteArray before = readFile(store.projectFile(saved.id));
    // Checks the three things a failed save must leave: the old bytes, no temporary file beside
    // them, hidden ones included, and a document that loads.
    const auto expectPreviousFileOnly = [&] {
        EXPECT_EQ(readFile(store.projectFile(saved.id)), before);
        EXPECT_EQ(QDir(store.projectFolder(saved.id)).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"project.json"});
        EXPECT_EQ(store.load(saved.id), saved);
    };

    StudioProject unencodable = saved;
    // JSON has no way to write NaN, so this document fails in encoding.
    unencodable.estimatedAICostUSD = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(store.save(unencodable), DocumentCodingError);
    expectPreviousFileOnly();

    // Encoded, then the disk fills while it is written.
    StudioProject longer = saved;
    longer.script = QString(64 * 1024, QLatin1Char('x'));
    {
        // The limit covers this process, so it is confined to a block that ends before the checks
        // after it.
        const testing::FileSizeLimit full(4096);
        ASSERT_TRUE(full.isSet());
        try {
            store.save(longer);
            ADD_FAILURE() << "saved past the end of the disk";
        } catch (const FileOperationError& error) {
            EXPECT_EQ(error.kind(), FileOperationError::Kind::writeFile);
        }
    }
    expectPreviousFileOnly();

    // A project file that is a folder cannot be replaced.
    StudioProject blocked("Blocked", {});
    QDir().mkpath(store.projectFile(blocked.id));
    EXPECT_THROW(store.save(blocked), FileOperationError);
}

// Writes `project`, made `bytes` long when written, in a child process whose files may not
// grow past `limit` bytes, as on a full disk, and gives what the save said.
enum class SaveOutcome { failedToWrite, reportedSuccess, otherFailure, notRun };

SaveOutcome saveWithFileSizeLimit(const ProjectStore& store, const StudioProject& project,
                                  rlim_t limit) {
    // The limit is set in a child so that the test process, and what it writes later, stays free
    // of it.
    const pid_t child = ::fork();
    if (child == 0) {
        const testing::FileSizeLimit full(limit);
        // Stays notRun when the limit could not be set, so a save without one does not count as a
        // result.
        SaveOutcome outcome = SaveOutcome::notRun;
        if (full.isSet()) {
            try {
                store.save(project);
                outcome = SaveOutcome::reportedSuccess;
            } catch (const FileOperationError& error) {
                outcome = error.kind() == FileOperationError::Kind::writeFile
                              ? SaveOutcome::failedToWrite
                              : SaveOutcome::otherFailure;
            } catch (...) {
                // Nothing may be thrown out of the child: it would unwind into the test runner,
                // which could go on with the tests a second time. For the same reason it ends with
                // _exit, which skips destructors and exit handlers, so the parent's temporary home
                // is left alone. The outcome travels as the exit status, from 0 for failedToWrite
                // to 3 for notRun.
                outcome = SaveOutcome::otherFailure;
            }
        }
        ::_exit(static_cast<int>(outcome));
    }
    int status = 0;
    // A child that could not be started or was ended by a signal, such as the SIGXFSZ sent for a
    // file over the limit, counts as notRun, which fails the test's expectation.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return SaveOutcome::notRun;
    return static_cast<SaveOutcome>(WEXITSTATUS(status));
}

StudioProject withWrittenSize(StudioProject project, qsizetype bytes) {
    project.script.clear();
    // Each x takes one byte in the document, so the script fills the gap: with a base of 1,100
    // bytes and 16,383 wanted it gets 15,283 characters. Asking for less than the base gives an
    // empty script and a document of the base size.
    const qsizetype base = encodeJSONDocument(project).size();
    project.script = QString(std::max<qsizetype>(bytes - base, 0), QLatin1Char('x'));
    return project;
}

TEST_F(ProjectStoreTest, ASaveOnAFullDiskFailsAndLeavesThePreviousFileByteForByte) {
    const StudioProject saved("Full disk", {});
    store.save(saved);
    const QByteArray before = readFile(store.projectFile(saved.id));
    const QStringList entriesBefore =
        QDir(store.projectFolder(saved.id))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // Around the 16 KB that buffered writers hold back before the first write reaches the
    // disk. The smallest document is a little over 1 KB.
    StudioProject changed = saved;
    // A different name makes even the smallest document differ from the saved one, so a replaced
    // file cannot go unnoticed.
    changed.name = QStringLiteral("Changed");
    const qsizetype smallest = encodeJSONDocument(changed).size();
    for (const qsizetype bytes :
         {smallest, qsizetype(16 * 1024 - 1), qsizetype(16 * 1024 + 1), qsizetype(64 * 1024)}) {
        SCOPED_TRACE(bytes);
        const StudioProject larger = withWrittenSize(changed, bytes);
        ASSERT_EQ(encodeJSONDocument(larger).size(), bytes);

        // The limit is one byte short, so just the last byte cannot be written: 16,385 bytes meet
        // a limit of 16,384. For a document smaller than the buffer the error can first appear
        // when the buffer is flushed, after the writes seemed to succeed, and save has to notice
        // it there.
        EXPECT_EQ(saveWithFileSizeLimit(store, larger, rlim_t(bytes - 1)),
                  SaveOutcome::failedToWrite);
        EXPECT_EQ(readFile(store.projectFile(saved.id)), before);
        EXPECT_EQ(
            QDir(store.projectFolder(saved.id))
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            entriesBefore);
    }
}

TEST_F(ProjectStoreTest, SaveIntoAWorkspaceBelowAFileFailsWithoutWriting) {
    writeFile(home.filePath("plain-file"), "x");
    // No folder can be made on a path that goes through a plain file, so save fails with
    // createFolder and with the same cause as for a folder that is gone.
    const ProjectStore unwritable(home.filePath("plain-file/Projects"));
    try {
        unwritable.save(StudioProject("P", {}));
        FAIL();
    } catch (const FileOperationError& error) {
        EXPECT_EQ(error.kind(), FileOperationError::Kind::createFolder);
        EXPECT_EQ(error.cause(), FileFailureCause::folderGone);
    }
}

TEST_F(ProjectStoreTest, DuplicateCopiesTheFolderUnderANewIdentity) {
    StudioProject source = testing::fullSampleProject();
    store.save(source);
    writeFile(store.projectFolder(source.id) + "/source/11111111-2222-4333-8444-555555555555.mov",
              "movie");
    const QByteArray sourceFile = readFile(store.projectFile(source.id));
    // One second of leeway lets a createdAt cut to whole seconds pass: 12:00:00 is before
    // 12:00:00.7 but not before 11:59:59.7.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);

    const StudioProject copy = store.duplicate(source.id);
    EXPECT_NE(copy.id, source.id);
    EXPECT_EQ(copy.name, "Rice cooker review copy");
    EXPECT_GE(copy.createdAt, before);
    EXPECT_GE(copy.modifiedAt, copy.createdAt);
    EXPECT_TRUE(copy.exports.isEmpty());
    EXPECT_EQ(copy.status, ProjectStatus::readyForEditing);
    EXPECT_EQ(
        readFile(store.projectFolder(copy.id) + "/source/11111111-2222-4333-8444-555555555555.mov"),
        "movie");
    EXPECT_EQ(store.load(copy.id).name, copy.name);
    EXPECT_EQ(readFile(store.projectFile(source.id)), sourceFile);

    // Puts back the six fields in which a duplicate may differ. After that the two have to be
    // equal, which shows that clips, cuts and the rest were carried over.
    StudioProject carried = copy;
    carried.id = source.id;
    carried.name = source.name;
    carried.createdAt = source.createdAt;
    carried.modifiedAt = source.modifiedAt;
    carried.exports = source.exports;
    carried.status = source.status;
    EXPECT_EQ(carried, source);

    EXPECT_EQ(store.duplicate(copy.id).name, "Rice cooker review copy copy");
}

TEST_F(ProjectStoreTest, DuplicateStatusFollowsClipsAndCuts) {
    StudioProject project = testing::fullSampleProject();
    // A duplicate is made from the saved document, so each change is saved before duplicating.
    // Clips without cuts give readyForAnalysis; with neither it is draft.
    project.timeline.segments.clear();
    store.save(project);
    EXPECT_EQ(store.duplicate(project.id).status, ProjectStatus::readyForAnalysis);
    project.assets.clear();
    store.save(project);
    EXPECT_EQ(store.duplicate(project.id).status, ProjectStatus::draft);
}

TEST_F(ProjectStoreTest, DuplicatingALinkedProjectFolderCopiesItsFiles) {
    const StudioProject source = testing::fullSampleProject();
    const ProjectStore elsewhere(home.filePath("Elsewhere"));
    elsewhere.save(source);
    // The workspace has to exist before a link can be put in it, as store has not saved here.
    QDir().mkpath(workspace);
    ASSERT_TRUE(QFile::link(elsewhere.projectFolder(source.id), store.projectFolder(source.id)));
    const QByteArray sourceFile = readFile(elsewhere.projectFile(source.id));

    const StudioProject copy = store.duplicate(source.id);
    // The copy has to be a real folder: through a link, writing the new document would go into the
    // original's folder elsewhere.
    EXPECT_FALSE(QFileInfo(store.projectFolder(copy.id)).isSymLink());
    EXPECT_EQ(readFile(elsewhere.projectFile(source.id)), sourceFile);
    EXPECT_EQ(store.load(source.id), source);
    EXPECT_EQ(store.load(copy.id).name, copy.name);
}

// The sample project's files, each holding its own name.
const QString kClip = QStringLiteral("source/11111111-2222-4333-8444-555555555555.mov");
const QStringList kThumbnailsAndVoiceover{"thumbnails/11111111-2222-4333-8444-555555555555.jpg",
                                          "thumbnails/AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE.jpg",
                                          "audio/voiceover-1.wav"};

TEST_F(ProjectStoreTest, ADuplicateGetsFoldersOfItsOwnInPlaceOfLinkedOnes) {
    // The project keeps its media on another drive, its folders linked in place of its own.
    const StudioProject source = testing::fullSampleProject();
    store.save(source);
    const QDir drive(home.filePath("Drive"));
    for (const QString& name : kSubfolders) {
        const QString folder = store.projectFolder(source.id) + "/" + name;
        ASSERT_TRUE(QDir(folder).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(drive.filePath(name)));
        ASSERT_TRUE(QFile::link(drive.filePath(name), folder));
    }
    // Files the document does not name, among them one in a nested folder; they can be reached
    // through the links but must not be copied.
    const QStringList unnamed{"source/holiday.mov",  "source/nested/deep.mov",
                              "thumbnails/mine.jpg", "audio/narration.wav",
                              "previews/frame.bin",  "captions/notes.txt",
                              "exports/old.mp4"};
    for (const QString& name : kThumbnailsAndVoiceover + unnamed + QStringList{kClip})
        writeFile(drive.filePath(name), name.toUtf8());

    const StudioProject copy = store.duplicate(source.id);
    const QDir copied(store.projectFolder(copy.id));
    for (const QString& name : kSubfolders) {
        EXPECT_FALSE(QFileInfo(copied.filePath(name)).isSymLink()) << name.toStdString();
        EXPECT_TRUE(QFileInfo(copied.filePath(name)).isDir()) << name.toStdString();
    }
    for (const QString& name : kThumbnailsAndVoiceover) {
        EXPECT_FALSE(QFileInfo(copied.filePath(name)).isSymLink()) << name.toStdString();
        EXPECT_EQ(readFile(copied.filePath(name)), name.toUtf8()) << name.toStdString();
    }
    // Nothing else the links lead to, however much it may be.
    for (const QString& name : unnamed)
        EXPECT_FALSE(QFileInfo::exists(copied.filePath(name))) << name.toStdString();
    // A clip whose folder leads out of the project is not read there: not in the original,
    // and not through a copy of it either.
    const VideoAsset clip = source.assets.first();
    EXPECT_THROW(store.locateAsset(clip, source.id), AssetLocatorError);
    EXPECT_THROW(store.locateAsset(clip, copy.id), AssetLocatorError);
    EXPECT_FALSE(QFileInfo::exists(copied.filePath(kClip)));

    for (const QString& name : kThumbnailsAndVoiceover + unnamed + QStringList{kClip})
        EXPECT_EQ(readFile(drive.filePath(name)), name.toUtf8()) << name.toStdString();
}

TEST_F(ProjectStoreTest, ADuplicateCopiesANamedFileLinkedIntoTheOriginalAndKeepsOtherLinks) {
    const StudioProject source = testing::fullSampleProject();
    store.save(source);
    const QDir folder(store.projectFolder(source.id));
    const QString outside = home.filePath("own/voice.wav");
    writeFile(folder.filePath("source/take.mov"), "take");
    writeFile(folder.filePath("thumbnails/still.jpg"), "still");
    writeFile(outside, "voice");
    const struct {
        QString name;
        QString target;
    } links[] = {
        // Read by the original; a copy of the link would lead back into it.
        {kClip, folder.filePath("source/take.mov")},
        // Read inside the copy as well.
        {kThumbnailsAndVoiceover.at(0), "still.jpg"},
        // Read by neither: the link leads out of its folder.
        {kThumbnailsAndVoiceover.at(1), "../source/take.mov"},
        {kThumbnailsAndVoiceover.at(2), outside},
    };
    // The target is stored as written, so still.jpg is looked up in the thumbnails folder where
    // the link lies, in the original and in the copy alike.
    for (const auto& link : links)
        ASSERT_TRUE(QFile::link(link.target, folder.filePath(link.name)));

    const QDir copied(store.projectFolder(store.duplicate(source.id).id));

    // The clip's link holds an absolute path into the original project, so the copy gets the
    // file's content instead and does not depend on the original.
    const QFileInfo clip(copied.filePath(kClip));
    EXPECT_FALSE(clip.isSymLink());
    EXPECT_EQ(readFile(clip.filePath()), "take");
    // Leaves out the first link, checked above. The others have to hold the same text as in the
    // original, relative or absolute.
    for (const auto& link : std::span(links).subspan(1))
        EXPECT_EQ(linkText(copied.filePath(link.name)), linkText(folder.filePath(link.name)))
            << link.name.toStdString();
    EXPECT_EQ(readFile(folder.filePath("source/take.mov")), "take");
    EXPECT_EQ(readFile(outside), "voice");
}

TEST_F(ProjectStoreTest, AFailedDuplicateLeavesNoPartialCopy) {
    const StudioProject project = savedProject("P", QDateTime::currentDateTimeUtc());
    // A FIFO has no fixed content that could be copied, so the duplicate fails on it; whatever it
    // had made by then has to be gone again.
    const QString fifo = store.projectFolder(project.id) + "/previews/pipe";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    EXPECT_THROW(store.duplicate(project.id), FileOperationError);
    EXPECT_EQ(QDir(workspace).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{uuidText(project.id)});
}

TEST_F(ProjectStoreTest, TrashMovesTheFolderIntoTheUsersTrash) {
    const StudioProject project = savedProject("P", QDateTime::currentDateTimeUtc());
    // With no data folder at all, Qt on its own would report success yet leave the item in
    // the working folder.
    ASSERT_TRUE(QDir(home.filePath(".local/share")).removeRecursively());
    const QString trash = home.filePath(".local/share/Trash");

    store.trash(project.id);
    EXPECT_FALSE(QFileInfo::exists(store.projectFolder(project.id)));
    // The desktop Trash keeps the item in files and a record of where it came from in info under
    // the same name; both have to be there for the item to be restored.
    EXPECT_TRUE(QFileInfo::exists(trash + "/files/" + uuidText(project.id) + "/project.json"));
    EXPECT_TRUE(QFileInfo::exists(trash + "/info/" + uuidText(project.id) + ".trashinfo"));

    // Trashing a project whose folder is gone, or an id that had none, counts as done.
    EXPECT_NO_THROW(store.trash(project.id));
    EXPECT_NO_THROW(store.trash(QUuid::createUuid()));
}

TEST_F(ProjectStoreTest, TrashThatCannotBeMadeFailsAndLeavesTheFolderInPlace) {
    const StudioProject project = savedProject("P", QDateTime::currentDateTimeUtc());
    // A file where the Trash belongs: Qt would otherwise move the folder into the working
    // folder and report success.
    QFile blocker(home.filePath(".local/share/Trash"));
    // Opening for writing creates the empty file, which keeps a folder of that name from being
    // made.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    EXPECT_THROW(store.trash(project.id), FileOperationError);
    EXPECT_TRUE(QFileInfo::exists(store.projectFile(project.id)));
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath("files/" + uuidText(project.id))));
}

TEST_F(ProjectStoreTest, DefaultWorkspaceLiesInTheUsersDataFolder) {
    // The default comes from the user's home, here the temporary one, while a store keeps the
    // workspace it was given.
    EXPECT_EQ(ProjectStore::defaultWorkspaceURL(), home.filePath(".local/share/Tavrin/Projects"));
    EXPECT_EQ(store.workspaceURL(), workspace);
}

} // namespace
} // namespace tavrin
