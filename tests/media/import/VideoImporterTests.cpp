/*
 * Runs the video import on generated movies with a real ProjectStore and compares the outcome with
 * what lies on disk. The fixture's tests write their input through `picked`, hand the paths to
 * importVideos or importVideo with a project ID and a flag that chooses copies (true) or
 * references (false), then read back clips, messages and project folders. The store's workspace
 * lies inside the folder of the picked files, and the project folder has to be there before an
 * import. The two tests at the end do without the fixture and check which thumbnail names
 * Thumbnail::path turns into a path.
 */
#include "media/ffmpeg/MediaError.h"
#include "media/import/Thumbnail.h"
#include "media/import/VideoImporter.h"
#include "media/support/FixtureColours.h"
#include "media/support/FixtureFolder.h"
#include "model/UuidText.h"
#include "storage/FileBookmark.h"
#include "storage/ProjectStore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace tavrin {
namespace {

using fixtures::MovieFixtureOptions;

// GoogleTest builds this anew for each TEST_F, so each test has its own store and a fresh project
// ID.
class VideoImporterTest : public ::testing::Test {
protected:
    // Into a project whose folder is there, as every import of the application is.
    VideoImporterTest() : store(picked.path(QStringLiteral("workspace"))) {
        // mkpath makes missing parents too, so the workspace itself comes into being here. Without
        // the project folder an import gives one message and no clips.
        QDir().mkpath(store.projectFolder(projectID));
    }

    // Only joins the path, without making or checking anything. QDir::filePath hands an absolute
    // argument back unchanged, so callers pass relative ones.
    QString projectPath(const QString& relative) const {
        return QDir(store.projectFolder(projectID)).filePath(relative);
    }
    // Hidden files are listed too, so a partial copy under a dot name would be counted. An absent
    // folder gives an empty list, just as an empty one does.
    QStringList sourceFiles() const {
        return QDir(projectPath(QStringLiteral("source"))).entryList(QDir::Files | QDir::Hidden);
    }
    // Cuts exactly four characters, so the path must end in a dot and three letters. The file is
    // renamed on disk, and the old path no longer leads to it.
    static QString withoutExtension(const QString& path) {
        const QString bare = path.chopped(4);
        EXPECT_TRUE(QFile::rename(path, bare));
        return bare;
    }
    // The clip is a copy of the file, stored as "source/" + its id + "." + the extension.
    void expectCopied(const VideoAsset& clip, const QString& file, const QString& extension) {
        // An ASSERT below leaves only this helper, not the test that called it. The trace puts the
        // file's name into each failure.
        SCOPED_TRACE(file.toStdString());
        EXPECT_EQ(clip.originalFilename, QFileInfo(file).fileName());
        const QString relative = "source/" + uuidText(clip.id) + "." + extension;
        // A clip stored by reference has no managed part; stopping here keeps the next line from
        // dereferencing null.
        ASSERT_NE(clip.storage.asManaged(), nullptr);
        EXPECT_EQ(clip.storage.asManaged()->relativePath, relative);
        QFile copy(projectPath(relative));
        QFile original(file);
        // Both files must open before they are compared, since two unopened ones would each read
        // as empty and so count as equal.
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), original.readAll());
    }
    static MovieFixtureOptions lasting(double seconds) {
        MovieFixtureOptions options;
        options.duration = seconds;
        return options;
    }

    // Declared before `store`, whose initialiser in the constructor asks this folder for a path;
    // members are initialised in the order of declaration.
    fixtures::FixtureFolder picked;
    ProjectStore store;
    QUuid projectID = QUuid::createUuid();
};

// A file that fails adds a message and does not end the batch. Clips keep the order of the files,
// so clips[1] belongs to files[2].
TEST_F(VideoImporterTest, TwoMoviesAroundATextFileGiveTwoClipsAndOneMessage) {
    MovieFixtureOptions withSound = lasting(0.6);
    withSound.audio = true;
    const QStringList files{picked.movie(QStringLiteral("first.mp4"), withSound),
                            picked.file(QStringLiteral("notes.txt"), "not a movie\n"),
                            picked.movie(QStringLiteral("second.mov"), lasting(0.5))};
    const ImportOutcome outcome = importVideos(files, projectID, true, store);

    ASSERT_EQ(outcome.clips.size(), 2);
    // Compares the whole list, so a message about either movie would fail here too.
    EXPECT_EQ(outcome.messages,
              QStringList{QString::fromUtf8("\u201Cnotes.txt\u201D could not be opened. Try "
                                            "exporting the recording as MP4 or MOV.")});
    expectCopied(outcome.clips[0], files[0], QStringLiteral("mp4"));
    expectCopied(outcome.clips[1], files[2], QStringLiteral("mov"));
    EXPECT_DOUBLE_EQ(outcome.clips[0].duration, 0.6);
    EXPECT_TRUE(outcome.clips[0].hasAudio);
    EXPECT_DOUBLE_EQ(outcome.clips[1].duration, 0.5); // exactly the shortest accepted
    EXPECT_FALSE(outcome.clips[1].hasAudio);
    for (const VideoAsset& clip : outcome.clips) {
        EXPECT_EQ(clip.width, 160);
        EXPECT_EQ(clip.height, 90);
        EXPECT_DOUBLE_EQ(clip.frameRate, 30.0);
        // The clip holds the bare file name derived from its ID; Thumbnail::path joins it to the
        // project's thumbnails folder.
        EXPECT_EQ(clip.thumbnailFile, Thumbnail::fileName(clip.id));
        EXPECT_TRUE(QFile::exists(*Thumbnail::path(store, projectID, clip)));
    }
    EXPECT_EQ(sourceFiles().size(), 2); // no partial copies left beside them
}

// The extension is kept letter for letter, so SHOUTING.MOV is stored as .MOV. A name without one
// gets "mov", even for a file that was made as bare.mp4.
TEST_F(VideoImporterTest, CopiesKeepTheExtensionAsWrittenOrTakeMov) {
    const QStringList files{
        picked.movie(QStringLiteral("SHOUTING.MOV"), lasting(0.5)),
        picked.movie(QStringLiteral("short.mp4"), lasting(0.4)),
        withoutExtension(picked.movie(QStringLiteral("bare.mp4"), lasting(0.5))),
    };
    // 0.4 s lies under the 0.5 s accepted above, so the middle file gives the message and files[2]
    // becomes clips[1].
    const ImportOutcome outcome = importVideos(files, projectID, true, store);
    ASSERT_EQ(outcome.clips.size(), 2);
    EXPECT_EQ(outcome.messages,
              QStringList{QString::fromUtf8("\u201Cshort.mp4\u201D is too short to edit.")});
    expectCopied(outcome.clips[0], files[0], QStringLiteral("MOV"));
    expectCopied(outcome.clips[1], files[2], QStringLiteral("mov"));
    // Only the stored copy gains an extension; the original name stays as the user had it.
    EXPECT_EQ(outcome.clips[1].originalFilename, QStringLiteral("bare"));
}

TEST_F(VideoImporterTest, ReferencesRecordingsWhereTheyLie) {
    const QString file = picked.movie(QStringLiteral("take 1.mp4"), lasting(0.5));
    const ImportOutcome outcome = importVideos({file}, projectID, false, store);
    ASSERT_EQ(outcome.clips.size(), 1);
    EXPECT_TRUE(outcome.messages.isEmpty());
    const AssetStorage::Reference* reference = outcome.clips[0].storage.asReference();
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->lastKnownPath, file);
    // The bookmark has to lead to the recording by itself, and to the same path that is stored
    // beside it.
    const std::optional<FileBookmark::Resolved> resolved =
        FileBookmark::resolve(reference->bookmark);
    ASSERT_TRUE(resolved.has_value());
    EXPECT_EQ(resolved->path, file);
    EXPECT_TRUE(sourceFiles().isEmpty());
    EXPECT_TRUE(outcome.clips[0].thumbnailFile.has_value());
}

TEST_F(VideoImporterTest, PortraitPhoneRecordingIsMeasuredAndPicturedUpright) {
    MovieFixtureOptions portrait = lasting(0.5);
    portrait.width = 1920;
    portrait.height = 1080;
    portrait.clockwiseRotation = 90;
    portrait.frameColour = [](int) { return QColor(128, 128, 128); };
    // importVideo is called directly here, with the media folders made beforehand. The tests of
    // importVideos start from the bare project folder.
    store.ensureProjectFolders(projectID);
    const VideoAsset clip =
        importVideo(picked.movie(QStringLiteral("phone.mov"), portrait), projectID, true, store);
    EXPECT_EQ(clip.width, 1080);
    EXPECT_EQ(clip.height, 1920);

    const QImage thumbnail(*Thumbnail::path(store, projectID, clip), "JPEG");
    // 1080 by 1920 divided by four is 270 by 480. The pixel reads below need a picture of this
    // size.
    ASSERT_EQ(thumbnail.size(), QSize(270, 480));
    // The marker of the stored top-left corner shows at the top right, and only there.
    const QColor red(255, 0, 0), grey(128, 128, 128);
    // Red and grey lie 127 or 128 apart in each channel, so a tolerance of 40 can absorb coding
    // losses without confusing them.
    const auto near = [](QColor a, QColor b) { return fixtures::similarColour(a, b, 40); };
    // Each point lies four pixels in from the edges: x 265 of 269, y 475 of 479. A turn the wrong
    // way would put the marker at the bottom left.
    EXPECT_TRUE(near(thumbnail.pixelColor(265, 4), red));
    EXPECT_TRUE(near(thumbnail.pixelColor(4, 4), grey));
    EXPECT_TRUE(near(thumbnail.pixelColor(265, 475), grey));
    EXPECT_TRUE(near(thumbnail.pixelColor(4, 475), grey));
}

// With its media data erased the file can still be measured but yields no picture. That costs the
// clip its thumbnail, and adds no message.
TEST_F(VideoImporterTest, AClipWhosePictureCannotBeTakenIsImportedWithoutThumbnail) {
    const QString damaged = picked.movie(QStringLiteral("damaged.mp4"), lasting(0.5));
    fixtures::eraseMediaData(damaged);
    const ImportOutcome outcome = importVideos({damaged}, projectID, true, store);
    ASSERT_EQ(outcome.clips.size(), 1);
    EXPECT_TRUE(outcome.messages.isEmpty());
    EXPECT_FALSE(outcome.clips[0].thumbnailFile.has_value());
    EXPECT_FALSE(Thumbnail::path(store, projectID, outcome.clips[0]).has_value());
    EXPECT_TRUE(QDir(projectPath(QStringLiteral("thumbnails"))).isEmpty());
}

// The project folder is never made here: one that is gone (deleted, or on a drive no longer
// there) stays gone.
TEST_F(VideoImporterTest, AProjectWhoseFoldersCannotBeMadeGivesOneMessageOnly) {
    // `gone` is for a project folder that is missing, `notMade` for one that is there but cannot
    // take its media folders.
    const QString gone = QStringLiteral(
        "The videos couldn\u2019t be imported. The project folder may have been moved or deleted.");
    const QString notMade =
        QStringLiteral("The project folder could not be created. Check available storage.");
    // Cannot be made even by root: a path below a plain file.
    const QString plainFile = picked.file(QStringLiteral("a file"), "x");
    const ProjectStore belowAFile(plainFile + "/workspace");
    const QUuid takenID = QUuid::createUuid();
    QDir().mkpath(store.projectFolder(takenID));
    // This path, relative to `picked`, is the project's folder in `store`. A plain file now
    // occupies the name "source", where a folder has to go.
    picked.file(QStringLiteral("workspace/") + uuidText(takenID) + "/source", "x");
    const struct {
        const char* name;
        const ProjectStore& store;
        QUuid projectID;
        const QString& message;
    } cases[] = {
        {"project folder deleted", store, QUuid::createUuid(), gone},
        {"workspace below a file", belowAFile, projectID, gone},
        {"a file where a media folder belongs", store, takenID, notMade},
    };
    // One good and one bad file: neither may add a clip or a message of its own.
    const QStringList files{picked.movie(QStringLiteral("a.mp4"), lasting(0.5)),
                            picked.file(QStringLiteral("b.txt"), "b")};
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const ImportOutcome outcome = importVideos(files, testCase.projectID, true, testCase.store);
        EXPECT_TRUE(outcome.clips.isEmpty());
        EXPECT_EQ(outcome.messages, QStringList{testCase.message});
    }
    EXPECT_FALSE(QFileInfo::exists(store.projectFolder(cases[0].projectID)));
}

// A cancelled import returns what it has finished instead of throwing, and says nothing about the
// files left out.
TEST_F(VideoImporterTest, StopsBeforeTheNextFileOnceCancelled) {
    const QStringList files{picked.movie(QStringLiteral("a.mp4"), lasting(0.5)),
                            picked.movie(QStringLiteral("b.mp4"), lasting(0.5))};
    std::stop_source stop;
    stop.request_stop();
    const ImportOutcome none = importVideos(files, projectID, true, store, stop.get_token());
    EXPECT_TRUE(none.clips.isEmpty());
    EXPECT_TRUE(none.messages.isEmpty());

    // Stopped while the first file is being imported: it is finished, the second is not.
    std::stop_source during;
    // The callback runs while a file is being imported, so the stop arrives after the first file
    // was begun and before the second.
    const VideoImporter importer(
        [&during](const QString&, const QString&, double) { during.request_stop(); });
    const ImportOutcome first =
        importer.importVideos(files, projectID, true, store, during.get_token());
    ASSERT_EQ(first.clips.size(), 1);
    EXPECT_EQ(first.clips[0].originalFilename, QStringLiteral("a.mp4"));
    EXPECT_TRUE(first.messages.isEmpty());
}

TEST(ThumbnailPathTest, ANameThatLeadsOutOfTheFolderIsNoThumbnail) {
    const ProjectStore store(QStringLiteral("/workspace"));
    const QUuid project = QUuid::createUuid();
    VideoAsset clip;
    for (const QString& name : {QStringLiteral("../../secret.jpg"), QStringLiteral("/etc/passwd"),
                                QStringLiteral(":/templates.json"), QString()}) {
        clip.thumbnailFile = name;
        EXPECT_FALSE(Thumbnail::path(store, project, clip).has_value()) << name.toStdString();
    }
    // No such file was made, yet a path comes back: a plain name is enough, and the picture need
    // not exist.
    clip.thumbnailFile = QStringLiteral("A.jpg");
    EXPECT_EQ(Thumbnail::path(store, project, clip),
              "/workspace/" + uuidText(project) + "/thumbnails/A.jpg");
}

// "A.jpg" is the name accepted above. Here a link of that name points outside the folder, so
// looking at the text alone would not refuse it.
TEST(ThumbnailPathTest, ALinkThatLeadsOutOfTheFolderIsNoThumbnail) {
    const fixtures::FixtureFolder folder;
    const ProjectStore store(folder.path(QStringLiteral("Workspace")));
    const QUuid project = QUuid::createUuid();
    const QString thumbnails = Thumbnail::folder(store, project);
    ASSERT_TRUE(QDir().mkpath(thumbnails));
    const QString outside = folder.file(QStringLiteral("private.jpg"), "picture");
    // QFile::link takes the target first and the link's own name second, and does not make the
    // folder for it.
    ASSERT_TRUE(QFile::link(outside, thumbnails + QStringLiteral("/A.jpg")));
    VideoAsset clip;
    clip.thumbnailFile = QStringLiteral("A.jpg");
    EXPECT_FALSE(Thumbnail::path(store, project, clip).has_value());
}

} // namespace
} // namespace tavrin
