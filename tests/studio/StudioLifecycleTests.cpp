#include "async/Background.h"
#include "media/playback/PreviewPlayer.h"
#include "media/support/FixtureFolder.h"
#include "model/Cancellation.h"
#include "model/PreferenceKey.h"
#include "model/support/QtPrinters.h"
#include "storage/FileBookmark.h"
#include "studio/StudioViewModel.h"
#include "studio/support/GeneratedClips.h"
#include "studio/support/LongJobs.h"
#include "studio/support/StudioTestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace tavrin {
namespace {

using testing::runUntilCancelled;
using testing::StudioTestEnvironment;

class StudioLifecycleTest : public ::testing::Test {
protected:
    StudioLifecycleTest() : project(QStringLiteral("Air fryer"), {}) {}

    void open() {
        env.store().ensureProjectFolders(project.id);
        vm = std::make_unique<StudioViewModel>(project, env.studioServices(),
                                               env.services().makePlayer());
    }

    QString projectFile() const { return env.store().projectFile(project.id); }
    // The status as the file holds it; reading the project would give the resting status.
    QString storedStatus() const {
        QFile file(projectFile());
        return file.open(QIODevice::ReadOnly)
                   ? QJsonDocument::fromJson(file.readAll()).object().value("status").toString()
                   : QString();
    }

    StudioTestEnvironment env;
    StudioProject project;
    std::unique_ptr<StudioViewModel> vm;
};

TEST_F(StudioLifecycleTest, ThePreviewPresetComesFromTheExportPreference) {
    open();
    EXPECT_EQ(vm->previewPresetID(), QStringLiteral("shopee"));

    env.preferences->setValue(PreferenceKey::exportPreset, QStringLiteral("reels"));
    open();
    EXPECT_EQ(vm->previewPresetID(), QStringLiteral("reels"));
}

TEST_F(StudioLifecycleTest, PositionReportsSetTheTimeWhenFiniteAndAlwaysThePlayingState) {
    open();
    vm->setCurrentTime(2);
    vm->setPlaying(true);
    const double notFinite[] = {std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::infinity()};
    for (double report : notFinite) {
        emit vm->player().positionReported(report);
        EXPECT_EQ(vm->currentTime(), 2);
        EXPECT_FALSE(vm->isPlaying()) << "the player does not play";
        vm->setPlaying(true);
    }
    emit vm->player().positionReported(1.25);
    EXPECT_EQ(vm->currentTime(), 1.25);
}

TEST_F(StudioLifecycleTest, OnlyTheEndOfWhatPlaysNowStopsPlaying) {
    project.timeline.segments = {testing::cutOf(
        testing::addGeneratedClip(project, env.store(), QStringLiteral("fryer.mp4")), 0, 0.5)};
    open();
    ASSERT_TRUE(StudioTestEnvironment::waitUntil([&] { return vm->isPreviewReady(); }));
    vm->setPlaying(true);

    emit vm->player().playedToEnd(std::make_shared<BuiltComposition>()); // an older preview
    EXPECT_TRUE(vm->isPlaying());
    emit vm->player().playedToEnd(nullptr); // no item, while one plays
    EXPECT_TRUE(vm->isPlaying());
    emit vm->player().playedToEnd(vm->player().currentItem());
    EXPECT_FALSE(vm->isPlaying());
    EXPECT_EQ(vm->currentTime(), 0) << "the end does not move the position";
}

TEST_F(StudioLifecycleTest, ClipsFoundElsewhereAreWrittenWithTheirNewPlaceAndSaved) {
    fixtures::FixtureFolder recordings;
    const QString recorded = recordings.movie(QStringLiteral("fryer.mp4"));
    VideoAsset clip;
    clip.id = QUuid::createUuid();
    clip.originalFilename = QStringLiteral("fryer.mp4");
    clip.storage = AssetStorage::reference(*FileBookmark::make(recorded), recorded);
    VideoAsset lost = clip;
    lost.id = QUuid::createUuid();
    lost.storage = AssetStorage::reference(QByteArray("not a bookmark"), "/nowhere/lost.mp4");
    project.assets = {lost, clip};
    const QString moved = recordings.path(QStringLiteral("fryer renamed.mp4"));
    ASSERT_TRUE(QFile::rename(recorded, moved));

    open();
    // The search for the moved recording runs on a worker; its finding is written on return.
    ASSERT_TRUE(StudioTestEnvironment::waitUntil([&] {
        const AssetStorage::Reference* found = vm->project().assets[1].storage.asReference();
        return found && found->lastKnownPath == moved;
    }));
    EXPECT_EQ(vm->project().assets[0].storage, lost.storage) << "an unfound clip keeps its place";

    ASSERT_TRUE(StudioTestEnvironment::waitUntil([&] { return QFile::exists(projectFile()); }));
    EXPECT_EQ(env.store().load(project.id).assets[1].storage.asReference()->lastKnownPath, moved);
}

TEST_F(StudioLifecycleTest, ClosingSavesStopsTheJobAndThePlayerAndSilencesItsReports) {
    project.timeline.segments = {testing::cutOf(
        testing::addGeneratedClip(project, env.store(), QStringLiteral("fryer.mp4")), 0, 0.5)};
    open();
    ASSERT_TRUE(StudioTestEnvironment::waitUntil([&] { return vm->isPreviewReady(); }));
    vm->startActivity(QStringLiteral("Rendering video"), ProjectStatus::exporting,
                      runUntilCancelled);
    vm->togglePlayback();

    vm->close();
    EXPECT_EQ(storedStatus(), QStringLiteral("exporting")) << "saved as it was when closed";
    EXPECT_EQ(vm->player().currentItem(), nullptr);
    EXPECT_EQ(vm->player().rate(), 0);

    // The job ends through its cancellation ending, which saves once more.
    ASSERT_TRUE(StudioTestEnvironment::waitUntil([&] { return !vm->activity().has_value(); }));
    EXPECT_EQ(vm->project().status, ProjectStatus::readyForEditing);
    EXPECT_EQ(env.store().load(project.id).status, ProjectStatus::readyForEditing);
    EXPECT_EQ(vm->errorMessage(), std::nullopt);

    vm->setPlaying(true);
    const double time = vm->currentTime();
    emit vm->player().positionReported(time + 0.3);
    emit vm->player().playedToEnd(nullptr); // would match the empty player
    EXPECT_EQ(vm->currentTime(), time);
    EXPECT_TRUE(vm->isPlaying());

    // A second close saves again and finds nothing else to stop.
    ASSERT_TRUE(QFile::remove(projectFile()));
    vm->close();
    EXPECT_TRUE(QFile::exists(projectFile()));
}

} // namespace
} // namespace tavrin
