#include "async/Background.h"
#include "async/EventLoopDelayTimer.h"
#include "media/export/ExportError.h"
#include "media/playback/PreviewPlayer.h"
#include "model/Cancellation.h"
#include "model/RawValueTable.h"
#include "model/UserFacingError.h"
#include "model/support/QtPrinters.h"
#include "storage/support/DiagnosticsCapture.h"
#include "studio/StudioViewModel.h"
#include "studio/support/LongJobs.h"
#include "studio/support/ManualDelayTimer.h"
#include "studio/support/StudioTestEnvironment.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace tavrin {

inline void PrintTo(ProjectStatus status, std::ostream* out) {
    *out << rawValue(status).toStdString();
}

namespace {

using namespace std::chrono_literals;
using testing::DiagnosticsCapture;
using testing::ManualDelayTimer;
using testing::runUntilCancelled;
using testing::StudioTestEnvironment;

// An edit is saved this long after the last of a run.
constexpr auto kAutosaveDelay = 600ms;

const QString kEarlierError = QStringLiteral("The provider did not answer.");

class ProviderDown : public UserFacingError {
public:
    QString message() const override {
        return QStringLiteral("The AI provider could not be reached.");
    }
};

// Jobs as a test needs them: each waits a moment on the event loop first, as a real job
// waits for its services.
Async<void> finishSoon(std::stop_token) {
    EventLoopDelayTimer eventLoop;
    co_await delay(eventLoop, 10ms);
}

Async<void> failSoon(std::exception_ptr failure, std::stop_token) {
    EventLoopDelayTimer eventLoop;
    co_await delay(eventLoop, 10ms);
    std::rethrow_exception(failure);
}

// A job that notices the cancellation too late and finishes its work anyway.
Async<void> finishDespiteCancel(std::stop_token token) {
    EventLoopDelayTimer eventLoop;
    while (!token.stop_requested())
        co_await delay(eventLoop, 5ms);
}

Async<void> finishAndMark(std::shared_ptr<bool> ended, std::stop_token) {
    EventLoopDelayTimer eventLoop;
    co_await delay(eventLoop, 50ms);
    *ended = true;
}

struct ProjectShape {
    bool clips = true;
    bool cuts = true;
    bool exports = false;
};

// The jobs wait on the event loop; the studio's own delays move on when the test says.
class LongJobSlotTest : public ::testing::Test {
protected:
    LongJobSlotTest() { env.delays = delays; }

    StudioProject makeProject(ProjectShape shape) const {
        StudioProject project(QStringLiteral("Rice cooker"), {});
        project.lastErrorMessage = kEarlierError;
        if (shape.clips) {
            VideoAsset clip;
            clip.id = QUuid::createUuid();
            clip.originalFilename = QStringLiteral("unboxing.mp4");
            clip.storage = AssetStorage::managed(QStringLiteral("source/unboxing.mp4"));
            clip.duration = 12;
            project.assets.append(clip);
            if (shape.cuts) {
                VideoSegment cut;
                cut.assetID = clip.id;
                cut.end = 4;
                project.timeline.segments.append(cut);
            }
        }
        if (shape.exports) {
            ExportRecord record;
            record.id = QUuid::createUuid();
            record.date = QDateTime::currentDateTimeUtc();
            record.filePath = QStringLiteral("/tmp/Rice cooker.mp4");
            project.exports.append(record);
        }
        return project;
    }

    void open(ProjectShape shape = {}) {
        const StudioProject project = makeProject(shape);
        env.store().ensureProjectFolders(project.id);
        vm = std::make_unique<StudioViewModel>(project, env.studioServices(),
                                               env.services().makePlayer());
    }

    bool waitForIdle() {
        return StudioTestEnvironment::waitUntil([&] { return !vm->activity().has_value(); });
    }

    QString projectFile() const { return env.store().projectFile(vm->project().id); }
    StudioProject saved() const { return env.store().load(vm->project().id); }

    StudioTestEnvironment env;
    std::shared_ptr<ManualDelayTimer> delays = std::make_shared<ManualDelayTimer>();
    std::unique_ptr<StudioViewModel> vm;
    DiagnosticsCapture diagnostics;
};

enum class Outcome { succeeds, cancelled, fails };

struct EndingCase {
    const char* name;
    ProjectShape shape;
    std::optional<ProjectStatus> statusAtStart;
    Outcome outcome;
    std::function<std::exception_ptr()> failure;
    ProjectStatus expectedStatus;
    // The alert and the project's last error after the ending; none for none.
    std::optional<QString> expectedError;
    std::optional<QString> expectedLastError;
    QList<QString> expectedLog;
};

void PrintTo(const EndingCase& row, std::ostream* out) {
    *out << row.name;
}

std::exception_ptr providerDown() {
    return std::make_exception_ptr(ProviderDown());
}

const QString kProviderDownText = QStringLiteral("The AI provider could not be reached.");
const QString kExportFailedText = ExportError::failed({}).message();
const QString kNotWritableText = ExportError::destinationNotWritable().message();

class JobEndingTest : public LongJobSlotTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(JobEndingTest, EndsWithTheStatusMessageAndLogOfItsOutcomeAndSavesAtOnce) {
    const EndingCase& row = GetParam();
    open(row.shape);
    switch (row.outcome) {
    case Outcome::succeeds:
        vm->startActivity(QStringLiteral("Working"), row.statusAtStart, finishSoon);
        break;
    case Outcome::cancelled:
        vm->startActivity(QStringLiteral("Working"), row.statusAtStart, runUntilCancelled);
        vm->cancelActivity();
        break;
    case Outcome::fails:
        vm->startActivity(
            QStringLiteral("Working"), row.statusAtStart,
            [failure = row.failure()](std::stop_token token) { return failSoon(failure, token); });
        break;
    }
    if (row.statusAtStart) {
        EXPECT_EQ(vm->project().status, *row.statusAtStart) << "marked while it runs";
    }
    ASSERT_TRUE(waitForIdle());

    EXPECT_EQ(vm->project().status, row.expectedStatus);
    EXPECT_EQ(vm->errorMessage(), row.expectedError);
    EXPECT_EQ(vm->project().lastErrorMessage, row.expectedLastError);
    EXPECT_EQ(diagnostics.errorLines(), row.expectedLog);
    // Saved the moment it ended, with what the ending wrote.
    const StudioProject onDisk = saved();
    EXPECT_EQ(onDisk.status, row.expectedStatus);
    EXPECT_EQ(onDisk.lastErrorMessage, row.expectedLastError);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, JobEndingTest,
    ::testing::Values(
        EndingCase{"SuccessClearsTheLastError",
                   {},
                   std::nullopt,
                   Outcome::succeeds,
                   {},
                   ProjectStatus::readyForEditing,
                   std::nullopt,
                   std::nullopt,
                   {}},
        EndingCase{"SuccessWithClipsButNoCuts",
                   {true, false, false},
                   ProjectStatus::analyzing,
                   Outcome::succeeds,
                   {},
                   ProjectStatus::readyForAnalysis,
                   std::nullopt,
                   std::nullopt,
                   {}},
        EndingCase{"SuccessWithoutClipsIsDraft",
                   {false, false, false},
                   ProjectStatus::analyzing,
                   Outcome::succeeds,
                   {},
                   ProjectStatus::draft,
                   std::nullopt,
                   std::nullopt,
                   {}},
        EndingCase{"CancelledExportWithEarlierExportsIsCompleted",
                   {true, true, true},
                   ProjectStatus::exporting,
                   Outcome::cancelled,
                   {},
                   ProjectStatus::completed,
                   std::nullopt,
                   kEarlierError,
                   {}},
        EndingCase{"CancelledExportWithoutExportsIsReadyForEditing",
                   {},
                   ProjectStatus::exporting,
                   Outcome::cancelled,
                   {},
                   ProjectStatus::readyForEditing,
                   std::nullopt,
                   kEarlierError,
                   {}},
        EndingCase{"FailedAnalysisLeavesTheProjectFailedAndLogsNothing",
                   {},
                   ProjectStatus::analyzing,
                   Outcome::fails,
                   providerDown,
                   ProjectStatus::failed,
                   kProviderDownText,
                   kProviderDownText,
                   {}},
        EndingCase{"FailedVoiceoverLeavesTheDerivedStatus",
                   {},
                   std::nullopt,
                   Outcome::fails,
                   providerDown,
                   ProjectStatus::readyForEditing,
                   kProviderDownText,
                   kProviderDownText,
                   {}},
        EndingCase{"FailedJobWithoutClipsIsDraft",
                   {false, false, false},
                   std::nullopt,
                   Outcome::fails,
                   providerDown,
                   ProjectStatus::draft,
                   kProviderDownText,
                   kProviderDownText,
                   {}},
        EndingCase{"FailedExportLogsTheUnderlyingText",
                   {},
                   ProjectStatus::exporting,
                   Outcome::fails,
                   [] {
                       return std::make_exception_ptr(ExportError::failed(
                           QStringLiteral("avformat -28: No space left on device")));
                   },
                   ProjectStatus::failed,
                   kExportFailedText,
                   kExportFailedText,
                   {QStringLiteral("Export: avformat -28: No space left on device")}},
        EndingCase{"RefusedExportLogsTheSentence",
                   {},
                   ProjectStatus::exporting,
                   Outcome::fails,
                   [] { return std::make_exception_ptr(ExportError::destinationNotWritable()); },
                   ProjectStatus::failed,
                   kNotWritableText,
                   kNotWritableText,
                   {QStringLiteral("Export: ") + kNotWritableText}}),
    [](const ::testing::TestParamInfo<EndingCase>& info) { return info.param.name; });

TEST_F(LongJobSlotTest, AJobShowsItsLabelUntilItEnds) {
    open();
    vm->startActivity(QStringLiteral("Generating concepts"), std::nullopt, runUntilCancelled);
    EXPECT_EQ(vm->activity(), (StudioActivity{QStringLiteral("Generating concepts"), {}}));
    vm->cancelActivity();
    ASSERT_TRUE(waitForIdle());
}

TEST_F(LongJobSlotTest, ARequestWhileAJobOrAnImportRunsChangesNothing) {
    open();
    // A job's work is asked for the moment the job starts.
    auto secondAsked = std::make_shared<bool>(false);
    const auto second = [secondAsked](std::stop_token token) {
        *secondAsked = true;
        return finishSoon(token);
    };

    vm->startActivity(QStringLiteral("Transcribing speech"), std::nullopt, runUntilCancelled);
    vm->startActivity(QStringLiteral("Rendering video"), ProjectStatus::exporting, second);
    EXPECT_EQ(vm->activity()->label, QStringLiteral("Transcribing speech"));
    EXPECT_EQ(vm->project().status, ProjectStatus::draft);
    vm->cancelActivity();
    ASSERT_TRUE(waitForIdle());
    EXPECT_FALSE(*secondAsked) << "not kept to start once the slot is free";

    // An import holds the slot without a job of its own.
    vm->setActivity(StudioActivity{QStringLiteral("Importing video"), std::nullopt});
    vm->startActivity(QStringLiteral("Rendering video"), ProjectStatus::exporting, second);
    EXPECT_EQ(vm->activity()->label, QStringLiteral("Importing video"));
    EXPECT_NE(vm->project().status, ProjectStatus::exporting);
    QCoreApplication::processEvents(); // whatever the request handed to the event loop
    EXPECT_FALSE(*secondAsked);
    EXPECT_EQ(vm->errorMessage(), std::nullopt);
}

TEST_F(LongJobSlotTest, AJobThatFinishesDespiteCancellationEndsNormally) {
    open();
    vm->startActivity(QStringLiteral("Preparing voiceover"), std::nullopt, finishDespiteCancel);
    vm->cancelActivity();
    ASSERT_TRUE(waitForIdle());
    EXPECT_EQ(vm->project().lastErrorMessage, std::nullopt) << "cleared as after any success";
}

TEST_F(LongJobSlotTest, TheEndingsSaveReplacesTheAutosaveTheirEditsSchedule) {
    open();
    vm->startActivity(QStringLiteral("Footage analysis"), ProjectStatus::analyzing, finishSoon);
    ASSERT_TRUE(waitForIdle());
    ASSERT_TRUE(QFile::exists(projectFile()));
    ASSERT_TRUE(QFile::remove(projectFile()));
    ASSERT_GT(delays->pendingCount(), 0) << "the job's edits asked for an autosave";
    delays->advance(kAutosaveDelay);
    EXPECT_FALSE(QFile::exists(projectFile())) << "no autosave was left pending";
}

TEST_F(LongJobSlotTest, AJobWhoseControllerIsGoneEndsWithoutTouchingAnything) {
    open();
    auto ended = std::make_shared<bool>(false);
    vm->startActivity(QStringLiteral("Generating editing plan"), ProjectStatus::analyzing,
                      [ended](std::stop_token token) { return finishAndMark(ended, token); });
    const QString file = projectFile();
    vm.reset();
    ASSERT_TRUE(StudioTestEnvironment::waitUntil([&] { return *ended; }));
    ASSERT_GT(delays->pendingCount(), 0) << "the status mark asked for an autosave";
    delays->advance(kAutosaveDelay);
    EXPECT_FALSE(QFile::exists(file));
}

TEST(DerivedStatusTest, FollowsClipsThenExportsThenCuts) {
    StudioProject project(QStringLiteral("Fan"), {});
    EXPECT_EQ(StudioViewModel::derivedStatus(project), ProjectStatus::draft);

    ExportRecord record;
    project.exports.append(record);
    VideoSegment cut;
    project.timeline.segments.append(cut);
    EXPECT_EQ(StudioViewModel::derivedStatus(project), ProjectStatus::draft)
        << "no clips outweighs everything";

    project.assets.append(VideoAsset{});
    EXPECT_EQ(StudioViewModel::derivedStatus(project), ProjectStatus::completed);
    project.exports.clear();
    EXPECT_EQ(StudioViewModel::derivedStatus(project), ProjectStatus::readyForEditing);
    project.timeline.segments.clear();
    EXPECT_EQ(StudioViewModel::derivedStatus(project), ProjectStatus::readyForAnalysis);
}

} // namespace
} // namespace tavrin
