#include "views/studio/ExportSheet.h"

#include "media/playback/PreviewPlayer.h"
#include "model/ExportPreset.h"
#include "model/PreferenceKey.h"
#include "model/Preferences.h"
#include "model/support/QtPrinters.h"
#include "studio/StudioViewModel.h"
#include "studio/support/GeneratedClips.h"
#include "studio/support/LongJobs.h"
#include "studio/support/StudioTestEnvironment.h"
#include "views/shared/AbbreviatedPath.h"
#include "views/shared/ElidedLabel.h"
#include "views/shared/ErrorAlert.h"
#include "views/shared/SymbolLabel.h"
#include "views/shared/support/FakeFileManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace tavrin {

// GoogleTest finds this by argument-dependent lookup when a comparison of settings fails, so it
// stays in this namespace and outside the unnamed one below. Without it a mismatch would be
// printed as raw bytes.
void PrintTo(const ExportSettings& settings, std::ostream* out) {
    *out << "{" << settings.presetID.toStdString() << ", "
         << rawValue(settings.resolution).toStdString() << ", "
         << rawValue(settings.quality).toStdString() << ", \"" << settings.fileName.toStdString()
         << "\", " << settings.destinationFolder.toStdString() << ", srt " << settings.exportSRT
         << "}";
}

namespace {

using testing::runUntilCancelled;
using testing::StudioTestEnvironment;

// Each test gets a fresh instance, so preferences, recorded calls and the home folder do not carry
// over from one test to the next. Within a test they do: rows of a table share one environment.
class ExportSheetTest : public ::testing::Test {
public:
    // Sizes are written in the user's locale; these expectations are in US English.
    ExportSheetTest() : destination(env.home.filePath(QStringLiteral("Exports"))) {
        // The alert test writes a file straight into this folder, which fails if the folder does
        // not exist yet.
        QDir().mkpath(destination);
        // The default locale belongs to the whole process, so the destructor has to put the
        // system's back or later tests would run in US English too.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    ~ExportSheetTest() override { QLocale::setDefault(QLocale::system()); }

    // A project whose timeline is one cut of `seconds` of a clip that is not on disk.
    static StudioProject timelineOf(double seconds) {
        // Enough for everything the form shows, since durations and estimates come from the
        // project's numbers and not from a media file. An export that has to render needs
        // recordedProject instead.
        StudioProject project(QStringLiteral("Desk Lamp"), {});
        VideoAsset clip;
        clip.id = QUuid::createUuid();
        clip.duration = seconds;
        project.assets.append(clip);
        VideoSegment cut;
        // The cut refers to its clip by id alone, so the id has to be created before this and the
        // clip has to be among the project's assets.
        cut.assetID = clip.id;
        cut.end = seconds;
        project.timeline.segments.append(cut);
        return project;
    }

    // A saved project with one generated recording, cut whole.
    StudioProject recordedProject(double seconds = 0.5) const {
        // The cut runs to the clip's own duration as reported after generation, not to the
        // requested number of seconds, so it cannot reach past the end of the recording if the two
        // differ slightly.
        StudioProject project(QStringLiteral("Desk Lamp"), {});
        fixtures::MovieFixtureOptions options;
        options.duration = seconds;
        const VideoAsset clip =
            testing::addGeneratedClip(project, env.store(), QStringLiteral("clip.mp4"), options);
        project.timeline.segments.append(testing::cutOf(clip, 0, clip.duration));
        env.store().save(project);
        return project;
    }

    std::unique_ptr<StudioViewModel> open(const StudioProject& project) {
        return std::make_unique<StudioViewModel>(project, env.studioServices(),
                                                 env.services().makePlayer());
    }

    // The callbacks capture the fixture and read chosenFolder and desktopOpens when they are
    // called, so a test may change either one after the sheet is built. The sheet works on the
    // studio passed by reference, which must outlive it.
    std::unique_ptr<ExportSheet> sheetFor(StudioViewModel& studio) {
        FolderChooser chooser = [this](QWidget*, const QString& message, const QString& prompt) {
            // Message and button label are kept as one string, so a single comparison covers both,
            // as in "Choose where to save the exported video. / Choose".
            chooserQuestions.append(message + QStringLiteral(" / ") + prompt);
            return chosenFolder;
        };
        UrlOpener opener = [this](const QUrl& url) {
            opened.append(url);
            return desktopOpens;
        };
        return std::make_unique<ExportSheet>(studio, nullptr, chooser, opener, fileManager);
    }

    // ASSERT macros need a function that returns void, so a missing widget is reported with EXPECT
    // and its name, and the null pointer still goes back to the caller. Object names in the sheet
    // are therefore part of what these tests rely on: renaming a widget there means renaming it
    // here.
    template <typename Widget> static Widget* part(const ExportSheet& sheet, const char* name) {
        auto* widget = sheet.findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // The lookup is by QLabel, which also matches its subclasses. Paths and file names in an
    // ElidedLabel are read through fullText instead, because the text on display may be shortened
    // to fit the width.
    static QString textOf(const ExportSheet& sheet, const char* name) {
        return part<QLabel>(sheet, name)->text();
    }
    // Picks by the visible label, so the wording of the entries is tested along the way. findText
    // gives -1 for an unknown label, and setting that index would silently clear the picker, hence
    // the check. ASSERT leaves only this helper: the calling test carries on after the failure.
    static void choose(const ExportSheet& sheet, const char* picker, const QString& label) {
        auto* combo = part<QComboBox>(sheet, picker);
        const int index = combo->findText(label);
        ASSERT_GE(index, 0) << label.toStdString();
        combo->setCurrentIndex(index);
    }
    static void click(const ExportSheet& sheet, const char* button) {
        part<QPushButton>(sheet, button)->click();
    }
    // Waits up to 60 seconds for the running activity to end and returns false if it does not, so
    // callers assert on the result before looking at what the job left behind.
    static bool waitForIdle(StudioViewModel& studio) {
        return StudioTestEnvironment::waitUntil([&] { return !studio.activity(); }, 60000);
    }

    // Declared first because destination is initialised from env.home, and members are initialised
    // in the order of their declaration.
    StudioTestEnvironment env;
    QString destination;
    std::optional<QString> chosenFolder;
    QStringList chooserQuestions;
    QList<QUrl> opened;
    // The answer the fake opener gives: false plays a desktop with no application for the file.
    bool desktopOpens = true;
    std::shared_ptr<testing::FakeFileManager> fileManager =
        std::make_shared<testing::FakeFileManager>();
};

// Covers where each initial value comes from: resolution, quality, naming and folder from the
// preferences, the platform from the studio's preview preset, and the product name from the
// project.
TEST_F(ExportSheetTest, OpensWithTheStoredDefaultsAndTheStudiosPlatform) {
    struct Row {
        std::optional<QString> resolution;
        std::optional<QString> quality;
        ExportResolution expectedResolution;
        ExportQuality expectedQuality;
        QString resolutionLabel;
        QString qualityLabel;
    };
    // The first row has nothing stored and gets 1080 and high. The last has values that match no
    // known choice, "P720" differing from "p720" only in case, and must fall back to the same
    // defaults instead of failing or taking a near match.
    const Row rows[] = {
        {std::nullopt, std::nullopt, ExportResolution::p1080, ExportQuality::high,
         QStringLiteral("1080 × 1920"), QStringLiteral("High")},
        {QStringLiteral("p720"), QStringLiteral("standard"), ExportResolution::p720,
         ExportQuality::standard, QStringLiteral("720 × 1280"),
         QStringLiteral("Standard (smaller file)")},
        {QStringLiteral("P720"), QStringLiteral("low"), ExportResolution::p1080,
         ExportQuality::high, QStringLiteral("1080 × 1920"), QStringLiteral("High")},
    };
    // With this naming, the product "Lamp" and the tiktok preset give "Lamp - TikTok - TikTok
    // Shop".
    env.preferences->setValue(PreferenceKey::exportNaming, QStringLiteral("productAndPlatform"));
    env.preferences->setValue(PreferenceKey::exportFolderPath, destination);
    StudioProject project = timelineOf(10);
    project.product.name = QStringLiteral("Lamp");
    auto studio = open(project);
    studio->setPreviewPresetID(QStringLiteral("tiktok"));
    const QString tiktok = ExportPreset::presetForID(QStringLiteral("tiktok")).name;

    for (const Row& row : rows) {
        SCOPED_TRACE(row.resolutionLabel.toStdString() + " " + row.qualityLabel.toStdString());
        for (const auto& [key, value] : {std::pair{PreferenceKey::exportResolution, row.resolution},
                                         std::pair{PreferenceKey::exportQuality, row.quality}}) {
            // A row without a value removes the key instead of skipping it, so it means "nothing
            // stored" whatever the row before it left there.
            if (value)
                env.preferences->setValue(key, *value);
            else
                env.preferences->remove(key);
        }
        // Planted before the sheet is built, so that the check for no result below proves that
        // opening a sheet clears it.
        studio->setExportResult(ExportResult{QStringLiteral("/earlier/Lamp.mp4")});

        auto sheet = sheetFor(*studio);
        ExportSettings expected;
        expected.presetID = QStringLiteral("tiktok");
        expected.resolution = row.expectedResolution;
        expected.quality = row.expectedQuality;
        expected.fileName = QStringLiteral("Lamp - TikTok - TikTok Shop");
        expected.destinationFolder = destination;
        EXPECT_EQ(sheet->settings(), expected);
        EXPECT_EQ(sheet->state(), ExportSheet::State::form);
        EXPECT_FALSE(studio->exportResult()) << "an earlier result is not shown again";

        EXPECT_EQ(part<QComboBox>(*sheet, "platformPicker")->currentText(), tiktok);
        // Only the start is compared: the preset's own note followed by the sentence shared by the
        // presets, whose remainder is not pinned here.
        EXPECT_TRUE(textOf(*sheet, "platformNote")
                        .startsWith(ExportPreset::presetForID(QStringLiteral("tiktok")).note +
                                    QStringLiteral(" Every preset exports a portrait MP4;")));
        EXPECT_EQ(part<QLineEdit>(*sheet, "fileNameField")->text(), expected.fileName);
        EXPECT_EQ(part<ElidedLabel>(*sheet, "destinationPath")->fullText(),
                  abbreviatedPath(destination));
        EXPECT_EQ(part<QComboBox>(*sheet, "resolutionPicker")->currentText(), row.resolutionLabel);
        EXPECT_EQ(part<QComboBox>(*sheet, "qualityPicker")->currentText(), row.qualityLabel);
        EXPECT_FALSE(part<QCheckBox>(*sheet, "srtToggle")->isChecked());
    }
}

// No folder preference is set here. The second check pins the folder's name, since the first would
// also pass if the sheet and Preferences agreed on a wrong folder.
TEST_F(ExportSheetTest, WithoutAChosenFolderSavesToTheDefaultExportFolder) {
    auto studio = open(timelineOf(10));
    auto sheet = sheetFor(*studio);
    EXPECT_EQ(sheet->settings().destinationFolder, Preferences::exportFolderURL(*env.preferences));
    EXPECT_TRUE(sheet->settings().destinationFolder.endsWith(QStringLiteral("/Tavrin")));
}

// The estimate is the sum of both bit rates times the duration, divided by 8, in decimal
// megabytes. For 1080 high that is (10,000,000 + 128,000) × 30 / 8 = 37,980,000 bytes, shown as
// 38.0 MB; for 720 standard, 3,128,000 × 30 / 8 = 11,730,000 bytes, shown as 11.7 MB.
TEST_F(ExportSheetTest, TheSummaryAndBitRateFollowResolutionAndQuality) {
    // 30 s of video at its bit rate and 128 kb/s of sound.
    struct Row {
        QString resolution;
        QString quality;
        QString estimate;
        int megabits;
    };
    const Row rows[] = {
        {QStringLiteral("1080 × 1920"), QStringLiteral("High"), QStringLiteral("about 38.0 MB"),
         10},
        {QStringLiteral("1080 × 1920"), QStringLiteral("Standard (smaller file)"),
         QStringLiteral("about 19.2 MB"), 5},
        {QStringLiteral("720 × 1280"), QStringLiteral("High"), QStringLiteral("about 23.0 MB"), 6},
        {QStringLiteral("720 × 1280"), QStringLiteral("Standard (smaller file)"),
         QStringLiteral("about 11.7 MB"), 3},
    };
    auto studio = open(timelineOf(30));
    auto sheet = sheetFor(*studio);
    EXPECT_EQ(textOf(*sheet, "durationValue"), QStringLiteral("30.0 s"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.resolution.toStdString() + " " + row.quality.toStdString());
        choose(*sheet, "resolutionPicker", row.resolution);
        choose(*sheet, "qualityPicker", row.quality);
        EXPECT_EQ(textOf(*sheet, "estimateValue"), row.estimate);
        EXPECT_EQ(textOf(*sheet, "bitRateLine"),
                  QStringLiteral("Video: %1 Mbps H.264 High, 30 fps. Audio: 128 kbps AAC stereo.")
                      .arg(row.megabits));
    }

    // A longer timeline is estimated at once.
    StudioProject longer = studio->project();
    longer.timeline.segments.first().end = 12.34;
    // The sheet stays open and must follow the studio's change by itself. The pickers still hold
    // the last row's choice, 720 standard, so the estimate is 3,128,000 × 12.34 / 8.
    studio->setProject(longer);
    EXPECT_EQ(textOf(*sheet, "durationValue"), QStringLiteral("12.3 s"));
    EXPECT_EQ(textOf(*sheet, "estimateValue"), QStringLiteral("about 4.8 MB")); // 4,824,940 bytes
}

// Each row makes one choice on the sheet and the same change on a copy of the initial settings.
// Comparing whole settings shows both that the choice arrived and that it altered nothing else.
TEST_F(ExportSheetTest, EachChoiceReachesTheExportSettings) {
    const QString elsewhere = env.home.filePath(QStringLiteral("Elsewhere"));
    struct Row {
        const char* name;
        std::function<void(ExportSheetTest&, ExportSheet&)> choose;
        std::function<void(ExportSettings&)> expect;
    };
    const Row rows[] = {
        {"platform",
         [](ExportSheetTest&, ExportSheet& sheet) {
             choose(sheet, "platformPicker",
                    ExportPreset::presetForID(QStringLiteral("lazada")).name);
         },
         [](ExportSettings& s) { s.presetID = QStringLiteral("lazada"); }},
        {"name typed with spaces around it",
         [](ExportSheetTest&, ExportSheet& sheet) {
             auto* field = part<QLineEdit>(sheet, "fileNameField");
             // The field opens with a suggested name, so it is emptied before typing. The spaces
             // must survive: the settings hold the text exactly as entered.
             field->clear();
             QTest::keyClicks(field, QStringLiteral("  Launch cut  "));
         },
         [](ExportSettings& s) { s.fileName = QStringLiteral("  Launch cut  "); }},
        {"folder chosen",
         [elsewhere](ExportSheetTest& test, ExportSheet& sheet) {
             test.chosenFolder = elsewhere;
             click(sheet, "changeFolderButton");
         },
         [elsewhere](ExportSettings& s) { s.destinationFolder = elsewhere; }},
        {"folder chooser cancelled",
         [](ExportSheetTest& test, ExportSheet& sheet) {
             // An empty optional is the chooser's answer for a cancelled dialog, and the folder
             // already shown has to stay.
             test.chosenFolder.reset();
             click(sheet, "changeFolderButton");
         },
         [](ExportSettings&) {}},
        {"resolution",
         [](ExportSheetTest&, ExportSheet& sheet) {
             choose(sheet, "resolutionPicker", QStringLiteral("720 × 1280"));
         },
         [](ExportSettings& s) { s.resolution = ExportResolution::p720; }},
        {"quality",
         [](ExportSheetTest&, ExportSheet& sheet) {
             choose(sheet, "qualityPicker", QStringLiteral("Standard (smaller file)"));
         },
         [](ExportSettings& s) { s.quality = ExportQuality::standard; }},
        {"separate captions file",
         [](ExportSheetTest&, ExportSheet& sheet) { part<QCheckBox>(sheet, "srtToggle")->click(); },
         [](ExportSettings& s) { s.exportSRT = true; }},
    };
    env.preferences->setValue(PreferenceKey::exportFolderPath, destination);
    auto studio = open(timelineOf(10));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new sheet for each row keeps choices from adding up, and takes its starting values
        // from the preferences again.
        auto sheet = sheetFor(*studio);
        ExportSettings expected = sheet->settings();
        row.choose(*this, *sheet);
        row.expect(expected);
        EXPECT_EQ(sheet->settings(), expected);
        EXPECT_EQ(part<ElidedLabel>(*sheet, "destinationPath")->fullText(),
                  abbreviatedPath(expected.destinationFolder));
    }
    // Two rows press the folder button, and the cancelled one asks as well, so the same question
    // is expected twice.
    EXPECT_EQ(chooserQuestions,
              QStringList(2, QStringLiteral("Choose where to save the exported video. / Choose")));
    EXPECT_EQ(env.preferences->string(PreferenceKey::exportFolderPath), destination)
        << "a folder chosen here is for this export only";
}

// A name of nothing but white space counts as blank, while " a " is enough. The loop ends on that
// valid name, so from there on only the running job can disable the button.
TEST_F(ExportSheetTest, ExportIsDisabledForABlankNameAndWhileAnyJobRuns) {
    auto studio = open(timelineOf(10));
    auto sheet = sheetFor(*studio);
    auto* field = part<QLineEdit>(*sheet, "fileNameField");
    auto* exportButton = part<QPushButton>(*sheet, "exportButton");
    const std::pair<QString, bool> names[] = {
        {QString(), false},
        {QStringLiteral("   "), false},
        {QStringLiteral(" \t "), false},
        {QStringLiteral(" a "), true},
    };
    for (const auto& [name, enabled] : names) {
        field->setText(name);
        EXPECT_EQ(exportButton->isEnabled(), enabled) << '"' << name.toStdString() << '"';
    }

    // This job ends only when cancelled, which keeps the studio busy for as long as the checks
    // below need it.
    studio->startActivity(QStringLiteral("Generating concepts"), std::nullopt, runUntilCancelled);
    EXPECT_FALSE(exportButton->isEnabled());
    // Called directly, past the disabled button, to show that the method itself refuses while
    // another job runs and leaves that job alone.
    sheet->startExport();
    EXPECT_EQ(sheet->state(), ExportSheet::State::form) << "someone else's job is not followed";
    EXPECT_EQ(studio->activity()->label, QStringLiteral("Generating concepts"));
    studio->cancelActivity();
    // Cancelling only asks the job to stop, so the button is checked once the studio reports no
    // activity.
    ASSERT_TRUE(waitForIdle(*studio));
    EXPECT_TRUE(exportButton->isEnabled());
}

TEST_F(ExportSheetTest, WarnsWhenTheVoiceoverRunsPastTheVideo) {
    struct Row {
        double voiceover;
        AudioMode mode;
        std::optional<QString> warning;
    };
    // The video lasts 20 s, so a voiceover of 22.26 s overruns by 2.26 s, shown as 2.3 s. An
    // overrun of 0.4 s is let pass without a warning, and in the original audio mode the
    // voiceover's length does not matter, not even at 25 s.
    const Row rows[] = {
        {22.26, AudioMode::voiceover,
         QStringLiteral("The voiceover is 2.3 s longer than the video "
                        "and will be cut off. Fix this in the "
                        "Voiceover tab first.")},
        {22.26, AudioMode::voiceoverWithOriginal,
         QStringLiteral("The voiceover is 2.3 s longer "
                        "than the video and will be cut "
                        "off. Fix this in the Voiceover "
                        "tab first.")},
        {20.4, AudioMode::voiceover, std::nullopt},
        {25, AudioMode::original, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.voiceover);
        StudioProject project = timelineOf(20);
        project.voiceover.audioFile = QStringLiteral("voiceover-1A2B3C4D.mp3");
        project.voiceover.duration = row.voiceover;
        project.timeline.audio.mode = row.mode;
        auto studio = open(project);
        auto sheet = sheetFor(*studio);
        auto* warning = part<SymbolLabel>(*sheet, "overrunWarning");
        // isHidden tells whether the label itself was hidden. isVisible would be false in each
        // row, because the sheet is never shown in this test.
        EXPECT_EQ(!warning->isHidden(), row.warning.has_value());
        if (row.warning) {
            EXPECT_EQ(warning->text(), *row.warning);
            EXPECT_EQ(warning->symbol(), QStringLiteral("exclamationmark.triangle"));
            EXPECT_EQ(warning->color(), SystemColor::orange);
        }
    }

    // Lengthening the video while the sheet is open takes the warning away.
    StudioProject project = timelineOf(20);
    project.voiceover.audioFile = QStringLiteral("voiceover-1A2B3C4D.mp3");
    project.voiceover.duration = 30;
    project.timeline.audio.mode = AudioMode::voiceover;
    auto studio = open(project);
    auto sheet = sheetFor(*studio);
    ASSERT_FALSE(part<SymbolLabel>(*sheet, "overrunWarning")->isHidden());
    // The same project, now with a 30 s cut to match the 30 s voiceover, goes back through
    // setProject, and the open sheet has to re-evaluate it.
    project.timeline.segments.first().end = 30;
    studio->setProject(project);
    EXPECT_TRUE(part<SymbolLabel>(*sheet, "overrunWarning")->isHidden());
}

// One complete round with a rendered file: form, export, result, Export Again, second export,
// Done. The steps build on each other, so the order matters.
TEST_F(ExportSheetTest, ExportsThroughTheSheetAndShowsTheFinishedFile) {
    auto studio = open(recordedProject());
    auto sheet = sheetFor(*studio);
    QSignalSpy finished(sheet.get(), &QDialog::finished);
    // Focus, key presses and the visibility check below need a sheet that is really on screen.
    sheet->show();
    chosenFolder = destination;
    click(*sheet, "changeFolderButton");
    choose(*sheet, "platformPicker", ExportPreset::presetForID(QStringLiteral("reels")).name);
    choose(*sheet, "resolutionPicker", QStringLiteral("720 × 1280"));
    choose(*sheet, "qualityPicker", QStringLiteral("Standard (smaller file)"));
    part<QLineEdit>(*sheet, "fileNameField")->setText(QStringLiteral("Lamp teaser"));

    // Return in the name field presses Export.
    QTest::keyClick(part<QLineEdit>(*sheet, "fileNameField"), Qt::Key_Return);
    // Starting the export also moves the studio's preview to the platform chosen here. This and
    // the checks up to the wait run before the test waits for the job, so they see its opening
    // state.
    EXPECT_EQ(studio->previewPresetID(), QStringLiteral("reels"));
    ASSERT_EQ(sheet->state(), ExportSheet::State::exporting);
    // Each state opens on its next step: the control pressed went with the state before.
    EXPECT_EQ(sheet->focusWidget(), part<QPushButton>(*sheet, "cancelExportButton"));
    EXPECT_EQ(textOf(*sheet, "activityLabel"), QStringLiteral("Rendering video"));
    // A QProgressBar whose minimum and maximum are both 0 shows a busy indicator instead of a
    // share done.
    EXPECT_EQ(part<QProgressBar>(*sheet, "progressBar")->maximum(), 0) << "not measured yet";
    // Escape and closing the window do not dismiss the sheet while it exports.
    QTest::keyClick(sheet.get(), Qt::Key_Escape);
    sheet->close();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(finished.count(), 0);

    // Waits for the end of exporting and not for the result, so a failed export stops the wait at
    // once and the next line prints the studio's error message.
    ASSERT_TRUE(StudioTestEnvironment::waitUntil(
        [&] { return sheet->state() != ExportSheet::State::exporting; }, 60000));
    ASSERT_EQ(sheet->state(), ExportSheet::State::result)
        << studio->errorMessage().value_or(QString()).toStdString();
    // Copied, because the studio's result is replaced and then cleared further down while the path
    // is still needed for comparison.
    const ExportResult result = *studio->exportResult();
    EXPECT_EQ(result.filePath, QDir(destination).filePath(QStringLiteral("Lamp teaser.mp4")));
    // Done takes the focus, and a screen reader hears the news with it.
    EXPECT_EQ(sheet->focusWidget(), part<QPushButton>(*sheet, "doneButton"));
    EXPECT_EQ(part<QPushButton>(*sheet, "doneButton")->accessibleDescription(),
              QStringLiteral("Your video is ready! Lamp teaser.mp4"));
    EXPECT_EQ(studio->project().exports.first().presetID, QStringLiteral("reels"));
    EXPECT_EQ(part<ElidedLabel>(*sheet, "resultFileName")->fullText(),
              QStringLiteral("Lamp teaser.mp4"));
    // The size of the encoded file is not fixed, so the pattern accepts values from 1.0 to 999.9
    // kB, and the exact wording is checked afterwards with a made-up size.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^720 × 1280 · 0\\.5 s · [1-9][0-9]{0,2}\\.[0-9] "
                                                  "kB · no audio$"))
                    .match(textOf(*sheet, "resultDetails"))
                    .hasMatch())
        << textOf(*sheet, "resultDetails").toStdString();
    // The same line for a result of a known size.
    studio->setExportResult(ExportResult{result.filePath, 12.34, 720, 1280, false, 4824940});
    EXPECT_EQ(textOf(*sheet, "resultDetails"),
              QStringLiteral("720 × 1280 · 12.3 s · 4.8 MB · no audio"));
    studio->setExportResult(result);

    // The file manager shows the file itself, selected in its folder.
    click(*sheet, "showInFolderButton");
    click(*sheet, "playButton");
    EXPECT_EQ(fileManager->shown, QStringList{result.filePath});
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(result.filePath)});

    // Export Again shows the form as it was, though that name is taken now.
    click(*sheet, "exportAgainButton");
    EXPECT_EQ(sheet->state(), ExportSheet::State::form);
    EXPECT_EQ(sheet->focusWidget(), part<QPushButton>(*sheet, "exportButton"));
    EXPECT_FALSE(studio->exportResult());
    EXPECT_EQ(part<QLineEdit>(*sheet, "fileNameField")->text(), QStringLiteral("Lamp teaser"));
    EXPECT_EQ(sheet->settings().destinationFolder, destination);
    EXPECT_EQ(sheet->settings().resolution, ExportResolution::p720);
    EXPECT_TRUE(part<QPushButton>(*sheet, "exportButton")->isEnabled());

    click(*sheet, "exportButton");
    ASSERT_TRUE(StudioTestEnvironment::waitUntil(
        [&] { return sheet->state() == ExportSheet::State::result; }, 60000));
    EXPECT_EQ(part<ElidedLabel>(*sheet, "resultFileName")->fullText(),
              QFileInfo(studio->exportResult()->filePath).fileName());
    // The first file is still there under the chosen name, so the second export must end up at
    // another path and not overwrite it. Both are then listed in the project's exports.
    EXPECT_NE(studio->exportResult()->filePath, result.filePath);
    EXPECT_EQ(studio->project().exports.size(), 2);
    click(*sheet, "doneButton");
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.first().first().toInt(), QDialog::Accepted);

    // The next sheet starts from the form, not from the old result.
    auto next = sheetFor(*studio);
    EXPECT_EQ(next->state(), ExportSheet::State::form);
    EXPECT_FALSE(studio->exportResult());
}

TEST_F(ExportSheetTest, PlayVideoOpensOnlyAFileThatIsStillThere) {
    auto studio = open(timelineOf(10));
    auto sheet = sheetFor(*studio);
    // Nothing creates this file, so the path is well formed but leads nowhere, and the opener must
    // not be asked at all.
    const QString gone = QDir(destination).filePath(QStringLiteral("Gone.mp4"));
    studio->setExportResult(ExportResult{gone, 10, 1080, 1920, true, 1000});
    sheet->playVideo();
    EXPECT_TRUE(opened.isEmpty());
}

// Both ways out of the result page fail here, and each needs its own message naming the file and
// its folder.
TEST_F(ExportSheetTest, ADesktopThatOpensNothingIsToldInAnAlertOverTheSheet) {
    auto studio = open(timelineOf(10));
    desktopOpens = false;
    fileManager->refuses = true;
    auto sheet = sheetFor(*studio);
    const QString file = QDir(destination).filePath(QStringLiteral("Lamp.mp4"));
    // Opening for writing creates an empty file, closed again when the temporary goes. It has to
    // exist, since playVideo does not ask the desktop for a missing file and the refusal would
    // never come up.
    ASSERT_TRUE(QFile(file).open(QIODevice::WriteOnly));
    studio->setExportResult(ExportResult{file, 10, 1080, 1920, true, 1000});
    const QString folder = abbreviatedPath(destination);
    struct Case {
        const char* button;
        QString message;
    };
    const Case cases[]{
        {"showInFolderButton",
         QStringLiteral("The desktop could not open a file manager to show “Lamp.mp4”. It is in "
                        "the folder %1.")
             .arg(folder)},
        {"playButton", QStringLiteral("The desktop could not open “Lamp.mp4”. It is in the folder "
                                      "%1. Install or choose an application that plays videos.")
                           .arg(folder)},
    };
    for (const Case& c : cases) {
        // Takes away the alert of the case before, so the box found after the click belongs to
        // this button.
        sheet->refusalAlert()->setMessage(std::nullopt);
        click(*sheet, c.button);
        QMessageBox* alert = sheet->refusalAlert()->box();
        ASSERT_NE(alert, nullptr) << c.button;
        EXPECT_EQ(alert->parentWidget(), sheet.get()) << c.button;
        EXPECT_EQ(alert->text(), c.message) << c.button;
    }
    EXPECT_FALSE(studio->errorMessage()) << "the studio's own alert is left alone";
}

// Covers the two ways an export ends without a file. Cancelling is the user's own choice and shows
// no error, while a failure leaves a message in the studio. Both return to the form with its
// settings untouched and add nothing to the project's exports.
TEST_F(ExportSheetTest, ShowsTheJobsProgressAndReturnsToTheFormWhenItEndsWithoutAResult) {
    struct Row {
        const char* name;
        bool cancel;
        bool failureShown;
    };
    const Row rows[] = {
        {"Cancel Export", true, false},
        {"a failure", false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Long enough that the export is still running when Cancel Export is pressed.
        auto studio = open(recordedProject(row.cancel ? 6 : 0.5));
        auto sheet = sheetFor(*studio);
        // A destination under a file cannot be written, even as root.
        const QString file = env.home.filePath(QStringLiteral("plain-file"));
        ASSERT_TRUE(QFile(file).open(QIODevice::WriteOnly));
        chosenFolder = row.cancel ? destination : file + QStringLiteral("/Exports");
        click(*sheet, "changeFolderButton");
        part<QLineEdit>(*sheet, "fileNameField")->setText(QStringLiteral("Attempt"));
        // Taken after the last change to the form, to compare with what the form holds once the
        // job has ended.
        const ExportSettings chosen = sheet->settings();

        click(*sheet, "exportButton");
        ASSERT_EQ(sheet->state(), ExportSheet::State::exporting);
        // Progress is set by hand to get known figures out of a job whose own pace varies. The bar
        // counts in thousandths, so 0.427 becomes 427.
        studio->setActivity(StudioActivity{QStringLiteral("Rendering video"), 0.427});
        EXPECT_EQ(part<QProgressBar>(*sheet, "progressBar")->value(), 427);
        EXPECT_EQ(textOf(*sheet, "progressText"), QStringLiteral("42%"));
        studio->setActivity(StudioActivity{QStringLiteral("Exporting MP4"), 0.995});
        EXPECT_EQ(textOf(*sheet, "activityLabel"), QStringLiteral("Exporting MP4"));
        // The percentage is cut off, not rounded: 42.7 reads 42% and 99.5 reads 99%, so 100% does
        // not appear while work remains.
        EXPECT_EQ(textOf(*sheet, "progressText"), QStringLiteral("99%"));

        if (row.cancel)
            click(*sheet, "cancelExportButton");
        ASSERT_TRUE(waitForIdle(*studio));
        EXPECT_EQ(sheet->state(), ExportSheet::State::form);
        EXPECT_FALSE(sheet->isExporting());
        EXPECT_EQ(sheet->settings(), chosen);
        EXPECT_TRUE(studio->project().exports.isEmpty());
        EXPECT_EQ(studio->errorMessage().has_value(), row.failureShown);
    }
}

} // namespace
} // namespace tavrin
