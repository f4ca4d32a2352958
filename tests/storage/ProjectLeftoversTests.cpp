/*
 * Checks which files the clean-up functions for imports and voiceovers delete from a project
 * folder and which they must leave. A test records some files in the project's document and in a
 * copy kept beside it, puts named and unnamed files on disk, runs the clean-up and compares what
 * still exists. A file goes when its name has the form the application gives and no document names
 * it; names made by hand, links and linked folders stay. When a kept copy cannot be read, nothing
 * is deleted, as its records are unknown.
 */
#include "model/UuidText.h"
#include "model/support/SampleProjects.h"
#include "storage/PartialFileName.h"
#include "storage/ProjectLeftovers.h"
#include "storage/ProjectStore.h"
#include "storage/support/TemporaryHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrin {
namespace {

void writeFile(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("x");
}

VideoAsset clip(const QUuid& id, std::optional<AssetStorage> storage, bool hasThumbnail) {
    VideoAsset asset;
    asset.id = id;
    asset.originalFilename = QStringLiteral("clip.mp4");
    // Without a storage the clip refers to a file outside the project, so its record names no file
    // in source.
    asset.storage = storage.value_or(AssetStorage::reference("bookmark", "/elsewhere/clip.mp4"));
    if (hasThumbnail)
        asset.thumbnailFile = uuidText(id) + QStringLiteral(".jpg");
    return asset;
}

struct Case {
    QString path;
    bool removed;
};

// 16 MB and one byte.
constexpr qint64 kLargerThanAnyProjectFile = 16 * 1024 * 1024 + 1;
// Only a guard against a clean-up that never ends; no timing.
constexpr auto kPatience = std::chrono::seconds(20);

// Runs the work on a thread of its own; when it has not finished in time, `release` is
// called to let it end, and the answer is false.
bool finishesWithin(std::chrono::seconds patience, const std::function<void()>& work,
                    const std::function<void()>& release) {
    std::future<void> done = std::async(std::launch::async, work);
    if (done.wait_for(patience) == std::future_status::ready)
        return true;
    release();
    // The work uses the caller's objects by reference, so it has to end before this returns, even
    // after the time is up.
    done.wait();
    return false;
}

// A reader waiting at a FIFO for a writer gets one, and then the end of the data.
void releaseReader(const QString& fifo) {
    // O_NONBLOCK makes this open fail at once when no reader waits, where a plain one would block
    // for a reader.
    const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0)
        ::close(writer);
}

// Gives each test a store in a temporary home and one project. The members are made in the order
// they stand, so home is there when store takes its path from it; project is not on disk until a
// test saves it.
class ProjectLeftoversTest : public ::testing::Test {
protected:
    QString inProject(const QString& relative) const {
        return QDir(store.projectFolder(project.id)).filePath(relative);
    }
    void writeFiles(const QList<Case>& cases) const {
        for (const Case& testCase : cases)
            writeFile(inProject(testCase.path));
    }
    // Passes when exactly one of the two is true: a file that exists and should not be removed, or
    // one that is gone and should be.
    void expectRemoved(const QList<Case>& cases) const {
        for (const Case& testCase : cases)
            EXPECT_NE(QFileInfo::exists(inProject(testCase.path)), testCase.removed)
                << testCase.path.toStdString();
    }

    testing::TemporaryHome home;
    ProjectStore store{home.filePath(QStringLiteral("Projects"))};
    StudioProject project{QStringLiteral("P"), {}};
};

TEST_F(ProjectLeftoversTest, RemovesFromSourceAndThumbnailsWhatNoRecordNames) {
    const QString copied = uuidText(QUuid::createUuid());
    const QString referenced = uuidText(QUuid::createUuid());
    const QString keptOnly = uuidText(QUuid::createUuid());
    const QString unrecorded = uuidText(QUuid::createUuid());
    project.assets = {clip(QUuid(copied), AssetStorage::managed("source/" + copied + ".mp4"), true),
                      clip(QUuid(referenced), std::nullopt, true)};
    StudioProject kept = project;
    // The record has a needless "./" in its path and still has to protect the plainly spelled .MOV
    // file in the table below.
    kept.assets = {
        clip(QUuid(keptOnly), AssetStorage::managed("source/./" + keptOnly + ".MOV"), true)};
    // The project goes first: saveKeptCopy does not make a project folder and fails where there is
    // none.
    store.save(project);
    store.saveKeptCopy(kept, ProjectStore::keptCopyName(testing::utcDate(2025, 1, 1, 0, 0, 0)));
    const QString lowerCase = unrecorded.toLower();
    // A copy of a long name is made under a hidden name cut to fit the name limit.
    const QString longCopy = QDir(store.projectFolder(project.id))
                                 .filePath("source/" + unrecorded + '.' + QString(200, u'm'));
    // The name of longCopy has 36 + 1 + 200 = 237 characters. A dot in front and ".partial-" with
    // a UUID behind would make 1 + 237 + 9 + 36 = 283, over the 255 bytes that Linux file systems
    // commonly allow, so the first row tests a shortened name.
    const QList<Case> cases{
        {"source/" + QFileInfo(partialFilePath(longCopy)).fileName(), true},
        {"source/" + copied + ".mp4", false},
        {"thumbnails/" + copied + ".jpg", false},
        {"thumbnails/" + referenced + ".jpg", false},
        {"source/" + keptOnly + ".MOV", false},
        {"thumbnails/" + keptOnly + ".jpg", false},
        {"source/." + unrecorded + ".mp4.partial-" +
             QUuid::createUuid().toString(QUuid::WithoutBraces),
         true},
        {"source/" + unrecorded + ".mp4", true},
        {"thumbnails/" + unrecorded + ".jpg", true},
        {"thumbnails/" + copied + ".jpg.Xy12Zw", true},
        {"source/nested/" + unrecorded + ".mp4", false},
        {"audio/" + unrecorded + ".wav", false},
        // What the user put there by hand, whatever it looks like.
        {"source/holiday.jpg", false},
        {"source/notes.txt", false},
        {"thumbnails/mine.jpg", false},
        {"source/" + lowerCase + ".mp4", false},
        {"source/" + unrecorded + ".mp4.backup", false},
        {"source/." + unrecorded + ".mp4.partial-mine", false},
        {"thumbnails/" + unrecorded + ".png", false},
        {"thumbnails/" + unrecorded + ".jpg.old", false},
    };
    writeFiles(cases);

    removeImportLeftovers(store, project);

    // A temporary name goes even where its finished file is recorded: the copied clip's .jpg stays
    // while the same name with .Xy12Zw behind it goes.
    expectRemoved(cases);
    EXPECT_EQ(store.load(project.id), project);
}

TEST_F(ProjectLeftoversTest, RemovesFromAudioOnlyVoiceoversNoRecordNames) {
    // audioFile is a bare name inside the audio folder, unlike an asset's path, which begins with
    // source/. With 0A1B2C3D in the project and 4E5F6A7B in the kept copy, 99AA00FF is the one
    // that neither records.
    project.voiceover.audioFile = QStringLiteral("voiceover-0A1B2C3D.wav");
    StudioProject kept = project;
    kept.voiceover.audioFile = QStringLiteral("voiceover-4E5F6A7B.mp3");
    store.save(project);
    store.saveKeptCopy(kept, ProjectStore::keptCopyName(testing::utcDate(2025, 1, 1, 0, 0, 0)));
    const QList<Case> cases{
        {"audio/voiceover-0A1B2C3D.wav", false},
        {"audio/voiceover-4E5F6A7B.mp3", false},
        {"audio/voiceover-99AA00FF.wav", true},
        {"audio/voiceover-99AA00FF.mp3", true},
        {"audio/.voiceover-99AA00FF-Ab12Cd.part", true},
        {"audio/voiceover-99AA00FF.mp3.Xy12Zw", true},
        {"audio/voiceover-99aa00ff.wav", false},
        {"audio/voiceover-final.wav", false},
        {"audio/narration.mp3", false},
        {"audio/.voiceover-99AA00FF-mine.part", false},
        {"source/voiceover-99AA00FF.wav", false},
    };
    writeFiles(cases);

    removeVoiceoverLeftovers(store, project);

    expectRemoved(cases);
}

// A hard link: both names lead to one file, with neither marked as the original, so names alone do
// not show that they are the same.
bool makeSecondName(const QString& file, const QString& name) {
    return ::link(QFile::encodeName(file).constData(), QFile::encodeName(name).constData()) == 0;
}

// The link holds just the file name, which is looked up beside the link; the rows that use it keep
// both names in one folder.
bool makeLink(const QString& file, const QString& name) {
    return QFile::link(QFileInfo(file).fileName(), name);
}

bool makeNothing(const QString&, const QString&) {
    return true;
}

TEST_F(ProjectLeftoversTest, ARecordedFileStaysHoweverTheRecordSpellsItsName) {
    // On a drive that ignores letter case the recorded spelling opens the file listed under
    // another. Here a second name of the same file stands in for that; nothing at the
    // recorded spelling for a share that does not show the two as one file; and a link or a
    // second name of another spelling for a record edited by hand.
    struct Spelling {
        const char* how;
        QString file;
        QString recorded;
        // Ties the recorded spelling to the file on disk and says whether that worked; the test
        // stops when it did not.
        std::function<bool(const QString& file, const QString& recorded)> make;
    };
    const auto id = [] { return uuidText(QUuid::createUuid()); };
    const QString upperCaseID = id();
    const QList<Spelling> spellings{
        {"a second name", "source/" + upperCaseID + ".MOV", "source/" + upperCaseID + ".mov",
         makeSecondName},
        {"letter case only", "source/" + upperCaseID + ".mp4",
         "source/" + upperCaseID.toLower() + ".mp4", makeNothing},
        {"letter case only", "audio/voiceover-0A1B2C3D.WAV", "audio/voiceover-0A1B2C3D.wav",
         makeNothing},
        {"a link", "source/" + id() + ".mov", "source/take.mov", makeLink},
        {"a second name", "source/" + id() + ".mov", "source/take-2.mov", makeSecondName},
        {"a link", "audio/voiceover-4E5F6A7B.mp3", "audio/narration.mp3", makeLink},
    };
    for (const Spelling& spelling : spellings) {
        if (spelling.recorded.startsWith(QStringLiteral("source/")))
            project.assets.append(
                clip(QUuid::createUuid(), AssetStorage::managed(spelling.recorded), false));
    }
    // One voiceover is recorded by the project, the other by a document kept beside it.
    project.voiceover.audioFile = QStringLiteral("narration.mp3");
    store.save(project);
    // This copy is taken after the clips were added, so both documents name them and differ in the
    // voiceover alone.
    StudioProject kept = project;
    kept.voiceover.audioFile = QStringLiteral("voiceover-0A1B2C3D.wav");
    store.saveKeptCopy(kept, ProjectStore::keptCopyName(testing::utcDate(2025, 1, 1, 0, 0, 0)));
    for (const Spelling& spelling : spellings) {
        writeFile(inProject(spelling.file));
        ASSERT_TRUE(spelling.make(inProject(spelling.file), inProject(spelling.recorded)));
    }

    removeImportLeftovers(store, project);
    removeVoiceoverLeftovers(store, project);

    for (const Spelling& spelling : spellings)
        EXPECT_TRUE(QFileInfo::exists(inProject(spelling.file)))
            << spelling.how << ": " << spelling.file.toStdString();
}

TEST_F(ProjectLeftoversTest, AFolderThatIsALinkIsNotEntered) {
    // The user's own folders, linked in place of the project's.
    const QString unrecorded = uuidText(QUuid::createUuid());
    // Among these are names that would be deleted from a project folder, such as an unrecorded
    // UUID with .mp4, so entering the link would lose them.
    const QStringList outside{"own/holiday.jpg", "own/notes.txt", "own/" + unrecorded + ".mp4",
                              "own/" + unrecorded + ".jpg", "own/voiceover-99AA00FF.wav"};
    for (const QString& name : outside)
        writeFile(home.filePath(name));
    store.save(project);
    for (const char* folder : {"source", "thumbnails", "audio"}) {
        const QString path = inProject(QString::fromLatin1(folder));
        // Saving made these folders; each has to go first, since a link cannot be made where a
        // name exists.
        ASSERT_TRUE(QDir(path).removeRecursively());
        ASSERT_TRUE(QFile::link(home.filePath(QStringLiteral("own")), path));
    }

    removeImportLeftovers(store, project);
    removeVoiceoverLeftovers(store, project);

    for (const QString& name : outside)
        EXPECT_TRUE(QFileInfo::exists(home.filePath(name))) << name.toStdString();
}

TEST_F(ProjectLeftoversTest, ALinkIsLeftAloneWhateverItIsCalled) {
    const QString outside = home.filePath(QStringLiteral("own/recording.mp4"));
    writeFile(outside);
    store.save(project);
    const QString link = inProject(QStringLiteral("source/") + uuidText(QUuid::createUuid()) +
                                   QStringLiteral(".mp4"));
    ASSERT_TRUE(QFile::link(outside, link));

    removeImportLeftovers(store, project);

    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(outside));
}

TEST_F(ProjectLeftoversTest, AKeptCopyThatCannotBeReadKeepsEveryFile) {
    store.save(project);
    const QString keptName = ProjectStore::keptCopyName(testing::utcDate(2025, 1, 1, 0, 0, 0));
    const QString kept = inProject(keptName);
    const QString unrecorded =
        QStringLiteral("source/") + uuidText(QUuid::createUuid()) + QStringLiteral(".mp4");
    const QString elsewhere = home.filePath(QStringLiteral("elsewhere.json"));
    StudioProject readable = project;
    store.saveKeptCopy(readable, keptName);
    // Moving the good kept copy away frees its name for the cases and leaves a readable document
    // for one of them to link to: that case is refused for being a link, not for its content.
    ASSERT_TRUE(QFile::rename(kept, elsewhere));

    struct KeptCase {
        const char* name;
        std::function<void()> make;
    };
    const QList<KeptCase> cases{
        {"not a document", [&] { writeFile(kept); }},
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(QFile::encodeName(kept).constData(), 0600), 0); }},
        {"a link to an endless device",
         [&] { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), kept)); }},
        {"a link to a document", [&] { ASSERT_TRUE(QFile::link(elsewhere, kept)); }},
        {"larger than a project file may be",
         [&] {
             // resize sets the length without writing 16 MB of data.
             QFile file(kept);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             ASSERT_TRUE(file.resize(kLargerThanAnyProjectFile));
         }},
    };
    for (const KeptCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        testCase.make();
        writeFile(inProject(unrecorded));

        // Opening a FIFO can wait for a writer and /dev/zero has no end, so a clean-up that read
        // the kept copy blindly would not return; the time limit turns that into a failed check.
        const bool finished = finishesWithin(
            kPatience, [&] { removeImportLeftovers(store, project); },
            [&] { releaseReader(kept); });

        EXPECT_TRUE(finished) << "the clean-up waited for the kept copy";
        EXPECT_TRUE(QFileInfo::exists(inProject(unrecorded)));
        // Removes the link, not what it points to, so elsewhere.json is not lost, and clears the
        // name for the next case.
        QFile::remove(kept);
    }
}

} // namespace
} // namespace tavrin
