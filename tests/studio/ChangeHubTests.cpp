#include "media/playback/PreviewPlayer.h"
#include "model/DocumentCodingError.h"
#include "model/UuidText.h"
#include "model/support/QtPrinters.h"
#include "model/support/SampleProjects.h"
#include "storage/FileOperationError.h"
#include "storage/support/DiagnosticsCapture.h"
#include "storage/support/FileSizeLimit.h"
#include "studio/SaveFailureMessage.h"
#include "studio/StudioViewModel.h"
#include "studio/support/GeneratedClips.h"
#include "studio/support/ManualDelayTimer.h"
#include "studio/support/StudioTestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using testing::DiagnosticsCapture;
using testing::ManualDelayTimer;
using testing::StudioTestEnvironment;

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// After the last edit of a run, the preview is rebuilt this much later, and saved this much.
constexpr auto kRebuildDelay = 200ms;
constexpr auto kAutosaveDelay = 600ms;

// A project with one generated clip, one cut and one subtitle, open in the studio with its
// preview built, and counters of what follows each edit. The test moves the studio's delays on.
class ChangeHubTest : public ::testing::Test {
protected:
    ChangeHubTest() {
        env.delays = delays;
        app = env.makeAppState();
        StudioProject project(QStringLiteral("Desk lamp"), {});
        project.modifiedAt = testing::utcDate(2024, 5, 1, 9, 0, 0);
        clip = testing::addGeneratedClip(project, app->store(), QStringLiteral("lamp.mp4"),
                                         {.duration = 1.0});
        project.timeline.segments = {testing::cutOf(clip, 0, 1)};
        CaptionSegment caption;
        caption.text = QStringLiteral("So bright");
        caption.end = 1;
        project.timeline.captions = {caption};
        vm = std::make_unique<StudioViewModel>(project, app->studioServices(),
                                               env.services().makePlayer());
    }

    void SetUp() override {
        ASSERT_TRUE(StudioTestEnvironment::waitUntil([&] { return vm->isPreviewReady(); }));
        QFile::remove(projectFile());
        QObject::connect(vm.get(), &StudioViewModel::captionsChanged, [this] { ++captionRenders; });
        QObject::connect(vm.get(), &StudioViewModel::previewReadyChanged, [this] { ++builds; });
    }

    void edit(const std::function<void(StudioProject&)>& change) {
        StudioProject project = vm->project();
        change(project);
        vm->setProject(project);
    }

    QString projectFile() const { return app->store().projectFile(vm->project().id); }

    StudioTestEnvironment env;
    std::shared_ptr<ManualDelayTimer> delays = std::make_shared<ManualDelayTimer>();
    std::unique_ptr<AppState> app;
    VideoAsset clip;
    std::unique_ptr<StudioViewModel> vm;
    int captionRenders = 0;
    int builds = 0;
};

struct EditCase {
    const char* name;
    std::function<void(StudioProject&, const ProjectStore&)> change;
    bool saves;
    bool rebuildsPreview;
    bool rendersCaptions;
};

void PrintTo(const EditCase& row, std::ostream* out) {
    *out << row.name;
}

class ProjectEditTest : public ChangeHubTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(ProjectEditTest, IsSavedAndRedrawnAsMuchAsItChangesThePicture) {
    const EditCase& row = GetParam();
    edit([&](StudioProject& project) { row.change(project, app->store()); });
    // Caption images alone are drawn at once; a rebuild draws them when it lands.
    EXPECT_EQ(captionRenders, row.rendersCaptions ? 1 : 0);

    // A rebuild starts 0.2 s after the edit, well before the save at 0.6 s.
    delays->advance(kRebuildDelay - 1ms);
    ASSERT_TRUE(StudioTestEnvironment::settleWorkers());
    EXPECT_EQ(builds, 0) << "built before its time";
    delays->advance(1ms);
    ASSERT_TRUE(StudioTestEnvironment::settleWorkers());
    EXPECT_EQ(builds > 0, row.rebuildsPreview);
    if (row.rebuildsPreview) {
        EXPECT_TRUE(vm->isPreviewReady()) << vm->previewError().value_or(QString()).toStdString();
    }

    delays->advance(kAutosaveDelay - kRebuildDelay - 1ms);
    EXPECT_FALSE(QFile::exists(projectFile())) << "saved before its time";
    delays->advance(1ms);
    EXPECT_EQ(QFile::exists(projectFile()), row.saves);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, ProjectEditTest,
    ::testing::Values(
        EditCase{"NothingChanged", [](StudioProject&, const ProjectStore&) {}, false, false, false},
        EditCase{"ProductName",
                 [](StudioProject& p, const ProjectStore&) { p.product.name = "Lamp X"; }, true,
                 false, false},
        EditCase{"Script", [](StudioProject& p, const ProjectStore&) { p.script = "Look at it."; },
                 true, false, false},
        EditCase{"TargetDuration",
                 [](StudioProject& p, const ProjectStore&) { p.timeline.targetDuration = 15; },
                 true, false, false},
        EditCase{"StatusAndLastError",
                 [](StudioProject& p, const ProjectStore&) {
                     p.status = ProjectStatus::failed;
                     p.lastErrorMessage = "It broke.";
                 },
                 true, false, false},
        EditCase{"VoiceOtherThanItsFile",
                 [](StudioProject& p, const ProjectStore&) { p.voiceover.voiceID = "nova"; }, true,
                 false, false},
        EditCase{"CaptionText",
                 [](StudioProject& p, const ProjectStore&) {
                     p.timeline.captions[0].text = "Very bright";
                 },
                 true, false, true},
        EditCase{"CaptionOrder",
                 [](StudioProject& p, const ProjectStore&) {
                     CaptionSegment second;
                     second.text = "Second";
                     second.end = 1;
                     p.timeline.captions.prepend(second);
                 },
                 true, false, true},
        EditCase{
            "CaptionStyle",
            [](StudioProject& p, const ProjectStore&) { p.timeline.captionStyle.sizeScale = 1.3; },
            true, false, true},
        EditCase{"TemplateWithTheSameTransition",
                 [](StudioProject& p, const ProjectStore&) { p.timeline.templateID = "bold-hype"; },
                 true, false, true},
        EditCase{"TemplateWithAnotherTransition",
                 [](StudioProject& p, const ProjectStore&) { p.timeline.templateID = "minimal"; },
                 true, true, false},
        EditCase{"CutStart",
                 [](StudioProject& p, const ProjectStore&) { p.timeline.segments[0].start = 0.2; },
                 true, true, false},
        EditCase{
            "CutMuted",
            [](StudioProject& p, const ProjectStore&) { p.timeline.segments[0].isMuted = true; },
            true, true, false},
        EditCase{"DefaultFraming",
                 [](StudioProject& p, const ProjectStore&) {
                     p.timeline.defaultFraming = FramingMode::fill;
                 },
                 true, true, false},
        EditCase{
            "AudioMode",
            [](StudioProject& p, const ProjectStore&) { p.timeline.audio.mode = AudioMode::muted; },
            true, true, false},
        EditCase{"Volume",
                 [](StudioProject& p, const ProjectStore&) {
                     p.timeline.audio.duckedOriginalVolume = 0.35;
                 },
                 true, true, false},
        EditCase{
            "VoiceoverFile",
            [](StudioProject& p, const ProjectStore&) { p.voiceover.audioFile = "voiceover.m4a"; },
            true, true, false},
        EditCase{"RelinkedClip",
                 [](StudioProject& p, const ProjectStore& store) {
                     const QDir folder(store.projectFolder(p.id));
                     QFile::copy(folder.filePath("source/lamp.mp4"),
                                 folder.filePath("source/lamp-moved.mp4"));
                     p.assets[0].storage = AssetStorage::managed("source/lamp-moved.mp4");
                 },
                 true, true, false}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return info.param.name; });

TEST_F(ChangeHubTest, ARunOfEditsIsSavedOnceAfterTheLastOfThem) {
    constexpr int kEdits = 10;
    for (int step = 1; step <= kEdits; ++step) {
        if (step > 1)
            delays->advance(100ms);
        edit([step](StudioProject& project) { project.product.details = QString::number(step); });
    }
    // 0.9 s after the first edit: each edit came before the autosave delay was over and put
    // the save off again.
    EXPECT_FALSE(QFile::exists(projectFile()));
    delays->advance(kAutosaveDelay - 1ms);
    EXPECT_FALSE(QFile::exists(projectFile()));
    delays->advance(1ms);
    ASSERT_TRUE(QFile::exists(projectFile()));
    EXPECT_EQ(app->store().load(vm->project().id).product.details, QString::number(kEdits));
    EXPECT_EQ(delays->pendingCount(), 0);
}

TEST_F(ChangeHubTest, ASaveStampsTheWrittenCopyOnly) {
    const QDateTime before = vm->project().modifiedAt;
    vm->saveNow();
    const StudioProject onDisk = app->store().load(vm->project().id);
    EXPECT_GT(onDisk.modifiedAt, before);
    EXPECT_EQ(vm->project().modifiedAt, before) << "the document in memory keeps its date";
    EXPECT_EQ(builds + captionRenders, 0) << "the change handler did not run";

    // The library shows the saved copy.
    ASSERT_EQ(app->projects().size(), 1);
    EXPECT_EQ(app->projects()[0].id, vm->project().id);
    EXPECT_EQ(app->projects()[0], onDisk) << "the library's copy equals the file, date included";
}

TEST_F(ChangeHubTest, SaveNowCancelsThePendingAutosave) {
    edit([](StudioProject& project) { project.script = QStringLiteral("Now."); });
    vm->saveNow();
    ASSERT_TRUE(QFile::remove(projectFile()));
    delays->advance(kAutosaveDelay);
    EXPECT_FALSE(QFile::exists(projectFile()));
}

TEST_F(ChangeHubTest, AFailedSaveIsShownAndLoggedWithItsCode) {
    DiagnosticsCapture diagnostics;
    // A file where the project folder belongs: nothing can be written there, even as root.
    const QString folder = app->store().projectFolder(vm->project().id);
    ASSERT_TRUE(QDir(folder).removeRecursively());
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const StudioProject before = vm->project();
    // The player, reading the removed clip, logs its own failures.
    const auto saveLines = [&] {
        return diagnostics.errorLines().filter(QStringLiteral("Autosave"));
    };

    const QString folderGone = QStringLiteral(
        "Your changes couldn\u2019t be saved. The project folder may have been moved or deleted.");

    vm->saveNow();
    EXPECT_EQ(vm->errorMessage(), folderGone);
    EXPECT_EQ(saveLines(), QStringList{QStringLiteral("Autosave failed: 100")});
    EXPECT_EQ(vm->project(), before);
    EXPECT_TRUE(app->projects().isEmpty()) << "the library is not touched";

    // The autosave reports the same way.
    vm->setErrorMessage(std::nullopt);
    diagnostics.clear();
    edit([](StudioProject& project) { project.script = QStringLiteral("Again."); });
    delays->advance(kAutosaveDelay);
    EXPECT_EQ(vm->errorMessage(), folderGone);
    EXPECT_EQ(saveLines(), QStringList{QStringLiteral("Autosave failed: 100")});
}

TEST_F(ChangeHubTest, ASaveOnAFullDiskIsShownAndLeavesTheFileOnDiskAsItWas) {
    DiagnosticsCapture diagnostics;
    vm->saveNow();
    const QByteArray before = readFile(projectFile());
    ASSERT_FALSE(before.isEmpty());
    edit([](StudioProject& project) { project.script = QString(4000, QLatin1Char('x')); });
    {
        // Far below the 16 KB a buffered writer holds back before it writes to the disk.
        const testing::FileSizeLimit full(rlim_t(before.size() + 1000));
        ASSERT_TRUE(full.isSet());
        vm->saveNow();
    }
    EXPECT_EQ(vm->errorMessage(),
              QStringLiteral("Your changes couldn\u2019t be saved. Check available storage."));
    EXPECT_EQ(diagnostics.errorLines().filter(QStringLiteral("Autosave")),
              QStringList{QStringLiteral("Autosave failed: 102")});
    EXPECT_EQ(readFile(projectFile()), before);
}

// The project folder went while the studio had it open (deleted, or on a drive that was
// unplugged): the save says so and makes no folder again.
TEST_F(ChangeHubTest, ASaveWhoseProjectFolderIsGoneSaysSoAndMakesNoFolder) {
    const QString blocker = QFileInfo(env.workspace).dir().filePath(QStringLiteral("plain-file"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const struct {
        const char* name;
        QString workspace;
    } cases[] = {
        {"project folder deleted", env.workspace},
        {"workspace below a file", blocker + QStringLiteral("/Projects")},
        // Below a folder no one may make anything in, as root too.
        {"workspace below an unwritable folder",
         QStringLiteral("/sys/tavrin-gone-%1/Projects").arg(uuidText(QUuid::createUuid()))},
    };
    ASSERT_TRUE(QDir(app->store().projectFolder(vm->project().id)).removeRecursively());
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        StudioServices services = app->studioServices();
        services.store = ProjectStore(testCase.workspace);
        StudioViewModel studio(vm->project(), services, nullptr);
        studio.saveNow();
        EXPECT_EQ(studio.errorMessage(),
                  QStringLiteral("Your changes couldn\u2019t be saved. The project folder may "
                                 "have been moved or deleted."));
        EXPECT_FALSE(QFileInfo::exists(services.store.projectFolder(vm->project().id)));
    }
}

TEST(SaveFailureMessageTest, NamesTheCauseTheSystemGave) {
    const QString storage =
        QStringLiteral("Your changes couldn\u2019t be saved. Check available storage.");
    const QString permission = QStringLiteral("Your changes couldn\u2019t be saved. You "
                                              "don\u2019t have permission to write to the "
                                              "project folder.");
    const QString gone = QStringLiteral(
        "Your changes couldn\u2019t be saved. The project folder may have been moved or deleted.");
    const struct {
        int systemError;
        const QString& message;
    } cases[] = {
        {ENOSPC, storage},   {EDQUOT, storage},   {EACCES, permission},
        {EPERM, permission}, {EROFS, permission}, {ENOENT, gone},
        {ENOTDIR, gone},     {EIO, storage},      {0, storage},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.systemError);
        const FileOperationError failure(FileOperationError::Kind::writeFile,
                                         QStringLiteral("/p/project.json"), QString(),
                                         testCase.systemError);
        EXPECT_EQ(saveFailureMessage(failure), testCase.message);
    }
    EXPECT_EQ(saveFailureMessage(DocumentCodingError(DocumentCodingError::Kind::invalidValue,
                                                     QStringLiteral("estimatedAICostUSD"))),
              storage);
}

} // namespace
} // namespace tavrin
