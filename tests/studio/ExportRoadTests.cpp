#include "media/export/ExportError.h"
#include "media/playback/PreviewPlayer.h"
#include "media/support/MovieFixture.h"
#include "storage/AtomicFileWriter.h"
#include "storage/support/DiagnosticsCapture.h"
#include "storage/support/FullDiskFileSystemCalls.h"
#include "studio/StudioViewModel.h"
#include "studio/support/StudioTestEnvironment.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <gtest/gtest.h>

#include <vector>

namespace tavrin {
namespace {

using testing::StudioTestEnvironment;

const QString kRendering = QStringLiteral("Rendering video");
const QString kWriting = QStringLiteral("Exporting MP4");

class ExportRoadTest : public ::testing::Test {
protected:
    ExportRoadTest() : destination(env.home.filePath(QStringLiteral("Exports"))) {
        QDir().mkpath(destination);
        settings.presetID = QStringLiteral("tiktok");
        settings.resolution = ExportResolution::p720;
        settings.quality = ExportQuality::standard;
        settings.fileName = QStringLiteral("Promo");
        settings.destinationFolder = destination;
    }

    // A saved project with one tiny recorded clip and one cut of all of it.
    StudioProject sampleProject() const {
        StudioProject project(QStringLiteral("Promo"), {});
        env.store().ensureProjectFolders(project.id);
        const QString relative = QStringLiteral("source/clip.mp4");
        fixtures::MovieFixtureOptions options;
        options.audio = true;
        fixtures::writeMovieFixture(QDir(env.store().projectFolder(project.id)).filePath(relative),
                                    options);
        VideoAsset asset;
        asset.id = QUuid::createUuid();
        asset.originalFilename = QStringLiteral("clip.mp4");
        asset.storage = AssetStorage::managed(relative);
        asset.duration = options.duration;
        asset.width = options.width;
        asset.height = options.height;
        asset.hasAudio = true;
        project.assets.append(asset);
        VideoSegment cut;
        cut.assetID = asset.id;
        cut.end = options.duration;
        project.timeline.segments.append(cut);
        env.store().save(project);
        return project;
    }

    static ExportRecord earlierExport() {
        ExportRecord record;
        record.id = QUuid::createUuid();
        record.date = QDateTime::currentDateTime().addDays(-1);
        record.filePath = QStringLiteral("/elsewhere/Earlier.mp4");
        record.presetID = QStringLiteral("shopee");
        return record;
    }

    std::unique_ptr<StudioViewModel> open(const StudioProject& project) {
        return open(project, env.studioServices());
    }
    std::unique_ptr<StudioViewModel> open(const StudioProject& project, StudioServices services) {
        return std::make_unique<StudioViewModel>(project, std::move(services),
                                                 env.services().makePlayer());
    }

    static void addSubtitle(StudioProject& project) {
        CaptionSegment subtitle;
        subtitle.kind = CaptionKind::subtitle;
        subtitle.text = QStringLiteral("Hello");
        subtitle.end = 0.4;
        project.timeline.captions.append(subtitle);
    }

    static void waitForTheJob(StudioViewModel& studio) {
        ASSERT_TRUE(StudioTestEnvironment::waitUntil([&] { return !studio.activity(); }, 60000));
    }

    QStringList exportedFiles() const {
        return QDir(destination)
            .entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    StudioTestEnvironment env;
    QString destination;
    ExportSettings settings;
};

TEST_F(ExportRoadTest, RecordsTheExportAtTheHeadOfTheListAndPublishesTheResult) {
    StudioProject project = sampleProject();
    project.exports.append(earlierExport());
    auto studio = open(project);
    QList<StudioActivity> activities;
    QObject::connect(studio.get(), &StudioViewModel::activityChanged, [&] {
        if (studio->activity())
            activities.append(*studio->activity());
    });

    const QDateTime before = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
    studio->exportVideo(settings);
    EXPECT_EQ(studio->project().status, ProjectStatus::exporting);
    // An edit made while the export runs stays in the project.
    StudioProject renamed = studio->project();
    renamed.name = QStringLiteral("Renamed");
    studio->setProject(renamed);
    waitForTheJob(*studio);
    const QDateTime after = QDateTime::currentDateTime();

    ASSERT_TRUE(studio->exportResult()) << studio->errorMessage().value_or(QString()).toStdString();
    const ExportResult result = *studio->exportResult();
    EXPECT_EQ(result.filePath, QDir(destination).filePath(QStringLiteral("Promo.mp4")));
    EXPECT_TRUE(QFileInfo(result.filePath).isFile());

    const StudioProject& now = studio->project();
    EXPECT_EQ(now.name, QStringLiteral("Renamed"));
    ASSERT_EQ(now.exports.size(), 2);
    const ExportRecord& record = now.exports.first();
    EXPECT_FALSE(record.id.isNull());
    EXPECT_GE(record.date, before);
    EXPECT_LE(record.date, after);
    EXPECT_EQ(record.filePath, result.filePath);
    EXPECT_EQ(record.presetID, QStringLiteral("tiktok"));
    EXPECT_EQ(record.duration, result.duration);
    EXPECT_EQ(record.width, 720);
    EXPECT_EQ(record.height, 1280);
    EXPECT_EQ(record.fileSizeBytes, QFileInfo(result.filePath).size());
    EXPECT_EQ(now.exports.last(), project.exports.first());
    EXPECT_EQ(now.status, ProjectStatus::completed);
    EXPECT_FALSE(studio->errorMessage());
    const QList<ExportRecord> saved = env.store().load(now.id).exports;
    ASSERT_EQ(saved.size(), 2) << "the ending saves the project";
    EXPECT_EQ(saved.first(), record) << "the record reads back as it is in memory, date included";

    ASSERT_FALSE(activities.isEmpty());
    EXPECT_EQ(activities.first(), (StudioActivity{kRendering, std::nullopt}));
    bool sawTheEnd = false;
    for (const StudioActivity& activity : activities) {
        if (!activity.progress)
            continue;
        EXPECT_EQ(activity.label, *activity.progress < 0.99 ? kRendering : kWriting)
            << *activity.progress;
        sawTheEnd = sawTheEnd || *activity.progress == 1.0;
    }
    EXPECT_TRUE(sawTheEnd) << "the last report reaches the title bar";
}

TEST_F(ExportRoadTest, ASecondExportComesFirstAndOneAskedForMeanwhileOnlyClearsTheResult) {
    auto studio = open(sampleProject());
    studio->exportVideo(settings);
    waitForTheJob(*studio);
    ASSERT_TRUE(studio->exportResult());

    studio->exportVideo(settings);
    EXPECT_FALSE(studio->exportResult());
    studio->setExportResult(ExportResult{});
    ExportSettings ignored = settings;
    ignored.fileName = QStringLiteral("Ignored");
    studio->exportVideo(ignored);
    EXPECT_FALSE(studio->exportResult()) << "cleared even though nothing more is exported";
    waitForTheJob(*studio);

    const QList<ExportRecord>& exports = studio->project().exports;
    ASSERT_EQ(exports.size(), 2);
    EXPECT_EQ(QFileInfo(exports[0].filePath).fileName(), QStringLiteral("Promo 2.mp4"));
    EXPECT_EQ(QFileInfo(exports[1].filePath).fileName(), QStringLiteral("Promo.mp4"));
    EXPECT_EQ(exportedFiles(),
              (QStringList{QStringLiteral("Promo 2.mp4"), QStringLiteral("Promo.mp4")}));
}

TEST_F(ExportRoadTest, AFailedExportLeavesTheProjectFailedLogsTheCauseAndTheNextSuccessClearsIt) {
    testing::DiagnosticsCapture diagnostics;
    auto studio = open(sampleProject());
    ExportSettings unwritable = settings;
    // A folder whose parent is a file cannot be made, even by root.
    QFile plain(env.home.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    unwritable.destinationFolder = plain.fileName() + QStringLiteral("/inside");

    studio->exportVideo(unwritable);
    waitForTheJob(*studio);
    const QString message = ExportError::destinationNotWritable().message();
    EXPECT_EQ(studio->errorMessage(), message);
    EXPECT_EQ(studio->project().lastErrorMessage, message);
    EXPECT_EQ(studio->project().status, ProjectStatus::failed);
    EXPECT_TRUE(studio->project().exports.isEmpty());
    EXPECT_FALSE(studio->exportResult());
    EXPECT_TRUE(diagnostics.errorLines().contains(QStringLiteral("Export: ") + message));

    studio->setErrorMessage(std::nullopt);
    studio->exportVideo(settings);
    waitForTheJob(*studio);
    EXPECT_FALSE(studio->project().lastErrorMessage);
    EXPECT_EQ(studio->project().status, ProjectStatus::completed);
}

TEST_F(ExportRoadTest, ACancelledExportRecordsNothingAndShowsNothing) {
    const struct {
        bool earlierExport;
        ProjectStatus status;
    } cases[] = {{true, ProjectStatus::completed}, {false, ProjectStatus::readyForEditing}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.earlierExport);
        StudioProject project = sampleProject();
        if (each.earlierExport)
            project.exports.append(earlierExport());
        project.lastErrorMessage = QStringLiteral("An earlier failure.");
        auto studio = open(project);

        studio->exportVideo(settings);
        studio->cancelActivity();
        waitForTheJob(*studio);
        EXPECT_EQ(studio->project().status, each.status);
        EXPECT_EQ(studio->project().exports, project.exports);
        EXPECT_FALSE(studio->exportResult());
        EXPECT_FALSE(studio->errorMessage());
        EXPECT_EQ(studio->project().lastErrorMessage, project.lastErrorMessage);
        EXPECT_TRUE(exportedFiles().isEmpty()) << exportedFiles().join(u' ').toStdString();
    }
}

TEST_F(ExportRoadTest, TwoProjectsExportedAtOnceUnderOneNameKeepBothMoviesEachRecordingItsOwn) {
    // Two "Untitled Project"s give the same default name.
    std::vector<std::unique_ptr<StudioViewModel>> studios;
    for (int i = 0; i < 2; ++i)
        studios.push_back(open(sampleProject()));
    for (const auto& studio : studios)
        studio->exportVideo(settings);
    QSet<QString> recorded;
    for (const auto& studio : studios) {
        waitForTheJob(*studio);
        ASSERT_EQ(studio->project().exports.size(), 1)
            << studio->errorMessage().value_or(QString()).toStdString();
        const ExportRecord& record = studio->project().exports.first();
        EXPECT_EQ(record.fileSizeBytes, QFileInfo(record.filePath).size());
        EXPECT_EQ(env.store().load(studio->project().id).exports.first(), record);
        recorded.insert(QFileInfo(record.filePath).fileName());
    }
    EXPECT_EQ(recorded,
              (QSet<QString>{QStringLiteral("Promo.mp4"), QStringLiteral("Promo 2.mp4")}));
    EXPECT_EQ(exportedFiles(),
              (QStringList{QStringLiteral("Promo 2.mp4"), QStringLiteral("Promo.mp4")}));
}

TEST_F(ExportRoadTest, ASubtitleFileThatCannotBeWrittenIsSaidWhileTheMovieIsRecorded) {
    testing::DiagnosticsCapture diagnostics;
    StudioProject project = sampleProject();
    addSubtitle(project);
    StudioServices services = env.studioServices();
    services.exportProject = [](const StudioProject& project, const ExportSettings& settings,
                                const std::function<void(double)>& progress,
                                const ProjectStore& store, std::stop_token token) {
        return exportProject(
            project, settings, progress, store, std::move(token), VideoExportService(),
            AtomicFileWriter(std::make_shared<testing::FullDiskFileSystemCalls>()));
    };
    auto studio = open(project, services);
    settings.exportSRT = true;
    studio->exportVideo(settings);
    waitForTheJob(*studio);

    EXPECT_EQ(studio->errorMessage(),
              QStringLiteral("The video was exported, but its subtitle file couldn\u2019t be "
                             "saved. Check available storage."));
    ASSERT_TRUE(studio->exportResult());
    EXPECT_EQ(studio->exportResult()->filePath,
              QDir(destination).filePath(QStringLiteral("Promo.mp4")));
    ASSERT_EQ(studio->project().exports.size(), 1);
    EXPECT_EQ(studio->project().exports.first().filePath, studio->exportResult()->filePath);
    EXPECT_EQ(env.store().load(project.id).exports, studio->project().exports);
    EXPECT_EQ(studio->project().status, ProjectStatus::completed);
    EXPECT_FALSE(studio->project().lastErrorMessage);
    EXPECT_EQ(exportedFiles(), QStringList{QStringLiteral("Promo.mp4")});
    EXPECT_TRUE(diagnostics.errorLines().contains(
        QStringLiteral("Export: subtitle file: No space left on device")));
}

TEST_F(ExportRoadTest, AControllerGoneBeforeTheEndRecordsNothingAndTheFileStays) {
    const StudioProject project = sampleProject();
    auto studio = open(project);
    studio->exportVideo(settings);
    studio.reset();
    const QString file = QDir(destination).filePath(QStringLiteral("Promo.mp4"));
    ASSERT_TRUE(StudioTestEnvironment::waitUntil(
        [&] { return exportedFiles() == QStringList{QStringLiteral("Promo.mp4")}; }, 60000));
    // The export's ending reaches the main thread.
    ASSERT_TRUE(StudioTestEnvironment::settleWorkers());
    EXPECT_TRUE(QFileInfo(file).isFile());
    EXPECT_TRUE(env.store().load(project.id).exports.isEmpty());
}

} // namespace
} // namespace tavrin
