#include "model/UuidText.h"
#include "model/support/SampleProjects.h"
#include "storage/ProjectLeftovers.h"
#include "storage/ProjectStore.h"
#include "storage/support/TemporaryHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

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
    asset.storage = storage.value_or(AssetStorage::reference("bookmark", "/elsewhere/clip.mp4"));
    if (hasThumbnail)
        asset.thumbnailFile = uuidText(id) + QStringLiteral(".jpg");
    return asset;
}

class ProjectLeftoversTest : public ::testing::Test {
protected:
    QString inProject(const QString& relative) const {
        return QDir(store.projectFolder(project.id)).filePath(relative);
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
    kept.assets = {
        clip(QUuid(keptOnly), AssetStorage::managed("source/./" + keptOnly + ".MOV"), true)};
    store.save(project);
    store.saveKeptCopy(kept, ProjectStore::keptCopyName(testing::utcDate(2025, 1, 1, 0, 0, 0)));
    struct Case {
        QString path;
        bool removed;
    };
    const QList<Case> cases{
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
    };
    for (const Case& testCase : cases)
        writeFile(inProject(testCase.path));

    removeImportLeftovers(store, project);

    for (const Case& testCase : cases)
        EXPECT_NE(QFileInfo::exists(inProject(testCase.path)), testCase.removed)
            << testCase.path.toStdString();
    EXPECT_EQ(store.load(project.id), project);
}

TEST_F(ProjectLeftoversTest, ALinkIsRemovedWithoutWhatItPointsTo) {
    const QString outside = home.filePath(QStringLiteral("own/recording.mp4"));
    writeFile(outside);
    store.save(project);
    ASSERT_TRUE(QFile::link(outside, inProject(QStringLiteral("source/linked.mp4"))));

    removeImportLeftovers(store, project);

    EXPECT_FALSE(QFileInfo(inProject(QStringLiteral("source/linked.mp4"))).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(outside));
}

TEST_F(ProjectLeftoversTest, AKeptCopyThatCannotBeReadKeepsEveryFile) {
    store.save(project);
    writeFile(inProject(ProjectStore::keptCopyName(testing::utcDate(2025, 1, 1, 0, 0, 0))));
    writeFile(inProject(QStringLiteral("source/unrecorded.mp4")));

    removeImportLeftovers(store, project);

    EXPECT_TRUE(QFileInfo::exists(inProject(QStringLiteral("source/unrecorded.mp4"))));
}

} // namespace
} // namespace tavrin
