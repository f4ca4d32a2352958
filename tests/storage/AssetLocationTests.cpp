#include "model/support/QtPrinters.h"
#include "storage/AssetLocatorError.h"
#include "storage/FileBookmark.h"
#include "storage/ProjectStore.h"
#include "storage/support/TemporaryHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

class AssetLocationTest : public ::testing::Test {
protected:
    void SetUp() override {
        QDir().mkpath(recordings);
        touch(recordings + "/demo.mp4");
    }

    static void touch(const QString& path) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("recording");
    }

    VideoAsset clip(AssetStorage storage) const {
        VideoAsset asset;
        asset.id = QUuid::createUuid();
        asset.originalFilename = "demo.mp4";
        asset.storage = std::move(storage);
        return asset;
    }

    VideoAsset referencedClip(const QString& path) const {
        return clip(AssetStorage::reference(FileBookmark::make(path).value(), path));
    }

    AssetLocatorError missingError(const VideoAsset& asset) const {
        try {
            store.locateAsset(asset, projectID);
        } catch (const AssetLocatorError& error) {
            return error;
        }
        ADD_FAILURE() << "located " << asset.originalFilename.toStdString();
        return AssetLocatorError::missing({}, {});
    }

    testing::TemporaryHome home;
    QString recordings = home.filePath("Recordings");
    ProjectStore store{home.filePath("Workspace")};
    QUuid projectID = QUuid::createUuid();
};

TEST_F(AssetLocationTest, ACopiedClipIsItsFileInsideTheProjectFolder) {
    const QString path = store.projectFolder(projectID) + "/source/clip.mov";
    touch(path);
    const AssetLocation location =
        store.locateAsset(clip(AssetStorage::managed("source/clip.mov")), projectID);
    EXPECT_EQ(location.filePath, path);
    EXPECT_FALSE(location.newStorage);

    QFile::remove(path);
    const AssetLocatorError error = missingError(clip(AssetStorage::managed("source/clip.mov")));
    EXPECT_FALSE(error.lastKnownPath());
    EXPECT_EQ(error.message(), "\u201Cdemo.mp4\u201D is missing from the project folder.");
}

TEST_F(AssetLocationTest, ACopiedClipPathLeadingOutOfTheProjectFolderIsMissing) {
    touch(store.workspaceURL() + "/x");
    // ":/templates.json" is one of the program's own resources, which Qt would open.
    for (const char* unsafe : {"../x", "/etc/passwd", "source/../../x", "", ":/templates.json"}) {
        const AssetLocatorError error = missingError(clip(AssetStorage::managed(unsafe)));
        EXPECT_FALSE(error.lastKnownPath()) << unsafe;
    }
    // A copy that is a link to a recording elsewhere.
    const QString link = store.projectFolder(projectID) + "/source/link.mov";
    QDir().mkpath(QFileInfo(link).absolutePath());
    ASSERT_TRUE(QFile::link(recordings + "/demo.mp4", link));
    EXPECT_FALSE(missingError(clip(AssetStorage::managed("source/link.mov"))).lastKnownPath());
}

TEST_F(AssetLocationTest, AReferencedClipAtItsPathNeedsNoNewStorage) {
    const QString path = recordings + "/demo.mp4";
    const AssetLocation location = store.locateAsset(referencedClip(path), projectID);
    EXPECT_EQ(location.filePath, path);
    EXPECT_FALSE(location.newStorage);
}

TEST_F(AssetLocationTest, ARenamedRecordingIsFoundAgainWithANewBookmark) {
    const QString before = recordings + "/demo.mp4";
    const QString after = recordings + "/demo (final).mp4";
    VideoAsset asset = referencedClip(before);
    ASSERT_TRUE(QFile::rename(before, after));

    for (int call = 0; call < 2; ++call) {
        const AssetLocation location = store.locateAsset(asset, projectID);
        EXPECT_EQ(location.filePath, after);
        ASSERT_TRUE(location.newStorage);
        ASSERT_TRUE(location.newStorage->asReference());
        EXPECT_EQ(location.newStorage->asReference()->lastKnownPath, after);
    }

    asset.storage = *store.locateAsset(asset, projectID).newStorage;
    const AssetLocation again = store.locateAsset(asset, projectID);
    EXPECT_EQ(again.filePath, after);
    EXPECT_FALSE(again.newStorage);
}

TEST_F(AssetLocationTest, ARecordingMovedIntoTheVideosFolderIsFound) {
    const QString before = recordings + "/nested/demo.mp4";
    touch(before);
    const VideoAsset asset = referencedClip(before);
    const QString after = home.filePath("Videos/kept/demo.mp4");
    QDir().mkpath(QFileInfo(after).absolutePath());
    ASSERT_TRUE(QFile::rename(before, after));

    const AssetLocation location = store.locateAsset(asset, projectID);
    EXPECT_EQ(location.filePath, after);
    ASSERT_TRUE(location.newStorage);
}

TEST_F(AssetLocationTest, AStoredPathThatDiffersFromTheBookmarkIsRenewed) {
    const QString path = recordings + "/demo.mp4";
    const VideoAsset asset = clip(
        AssetStorage::reference(FileBookmark::make(path).value(), recordings + "/old-name.mp4"));
    const AssetLocation location = store.locateAsset(asset, projectID);
    EXPECT_EQ(location.filePath, path);
    ASSERT_TRUE(location.newStorage);
    EXPECT_EQ(location.newStorage->asReference()->lastKnownPath, path);
}

TEST_F(AssetLocationTest, ADamagedBookmarkFallsBackToTheLastKnownPath) {
    const QString path = recordings + "/demo.mp4";
    QByteArray truncated = FileBookmark::make(path).value();
    truncated.chop(3);
    for (const QByteArray& damaged : {QByteArray(), QByteArray("not a bookmark"), truncated}) {
        const AssetLocation location =
            store.locateAsset(clip(AssetStorage::reference(damaged, path)), projectID);
        EXPECT_EQ(location.filePath, path);
        EXPECT_FALSE(location.newStorage);
    }

    const QString gone = recordings + "/gone.mp4";
    const AssetLocatorError error =
        missingError(clip(AssetStorage::reference(QByteArray("junk"), gone)));
    EXPECT_EQ(error.lastKnownPath(), gone);
    EXPECT_EQ(error.message(), "\u201Cdemo.mp4\u201D can\u2019t be found. It was last seen at " +
                                   gone +
                                   ". Move it back, or use Relink to choose its new location.");
}

TEST_F(AssetLocationTest, AReplacedRecordingIsNotTakenForTheBookmarkedOne) {
    const QString path = recordings + "/demo.mp4";
    const VideoAsset asset = referencedClip(path);
    QFile::remove(path);
    touch(recordings + "/other.mp4");
    touch(path);

    // The file now at the path is another one: the stored path is used as it stands.
    const AssetLocation location = store.locateAsset(asset, projectID);
    EXPECT_EQ(location.filePath, path);
    EXPECT_FALSE(location.newStorage);
    EXPECT_FALSE(FileBookmark::resolve(asset.storage.asReference()->bookmark));
}

TEST(FileBookmark, IsMadeOnlyForExistingRegularFiles) {
    testing::TemporaryHome home;
    EXPECT_FALSE(FileBookmark::make(home.path()));
    EXPECT_FALSE(FileBookmark::make(home.filePath("absent.mp4")));
}

} // namespace
} // namespace tavrin
