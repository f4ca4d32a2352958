#include "views/studio/CaptionsTab.h"

#include "model/UuidText.h"
#include "model/support/QtPrinters.h"
#include "studio/support/TimelineFixtures.h"
#include "views/shared/SymbolLabel.h"
#include "views/studio/CaptionEditor.h"
#include "views/studio/CaptionTimeField.h"
#include "views/studio/ColorSwatch.h"
#include "views/studio/GrowingTextField.h"
#include "views/studio/SymbolButton.h"
#include "views/studio/support/StudioScreenRig.h"
#include "views/studio/support/TabProbe.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using testing::captionOf;
using testing::choose;
using testing::clickButton;
using testing::isShown;
using testing::pickerLabels;
using testing::projectWithCuts;
using testing::StudioScreenRig;
using testing::typeAndCommit;

constexpr double kTolerance = 1e-9;

StudioProject projectWithCaptions(QList<CaptionSegment> captions) {
    StudioProject project = projectWithCuts({12});
    project.timeline.captions = std::move(captions);
    return project;
}

Transcript someTranscript() {
    return Transcript{std::nullopt,
                      {{0, 1, QStringLiteral("Hello")}},
                      QStringLiteral("openai"),
                      QStringLiteral("whisper-1"),
                      false};
}

TEST(CaptionsTabTests, GenerateAndAddTextFollowCutsJobsAndTranscripts) {
    struct Case {
        const char* name;
        bool cuts;
        bool jobRunning;
        bool transcribed;
        QString title;
        bool transcribeEnabled;
        bool addTextEnabled;
    };
    const QString generate = QStringLiteral("Generate Captions");
    const QString again = QStringLiteral("Transcribe Again");
    const Case cases[] = {
        {"no cuts", false, false, false, generate, false, false},
        {"cuts, idle", true, false, false, generate, true, true},
        {"cuts, job running", true, true, false, generate, false, true},
        {"transcribed", true, false, true, again, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StudioProject project = c.cuts ? projectWithCuts({8}) : projectWithCuts({});
        if (c.transcribed)
            project.transcripts.insert(uuidText(QUuid::createUuid()), someTranscript());
        StudioScreenRig rig(project);
        CaptionsTab tab(*rig.studio);
        if (c.jobRunning)
            rig.studio->setActivity(StudioActivity{QStringLiteral("Rendering video"), {}});
        EXPECT_EQ(tab.transcribeButton()->text(), c.title);
        EXPECT_EQ(tab.transcribeButton()->isEnabled(), c.transcribeEnabled);
        EXPECT_EQ(tab.addTextButton()->isEnabled(), c.addTextEnabled);
    }
}

TEST(CaptionsTabTests, TitleFollowsTranscriptsNotCaptions) {
    StudioProject project = projectWithCuts({8});
    project.transcripts.insert(uuidText(project.assets.first().id), someTranscript());
    StudioScreenRig rig(project);
    CaptionsTab tab(*rig.studio);
    ASSERT_TRUE(rig.studio->project().timeline.captions.isEmpty());
    EXPECT_EQ(tab.transcribeButton()->text(), QStringLiteral("Transcribe Again"));
}

TEST(CaptionsTabTests, GenerateCaptionsAsksForTranscription) {
    // Without a key the controller answers at once; with one it asks before sending audio.
    StudioScreenRig withoutKey(projectWithCuts({8}));
    CaptionsTab plainTab(*withoutKey.studio);
    clickButton(*plainTab.transcribeButton());
    EXPECT_EQ(withoutKey.studio->errorMessage(),
              QStringLiteral("Speech transcription needs an OpenAI API key. Add one in Settings › "
                             "AI Providers. You can still type captions by hand."));

    StudioScreenRig withKey(projectWithCuts({90}));
    withKey.env.providers().saveAPIKey(QStringLiteral("sk-test"), QStringLiteral("openai"));
    CaptionsTab tab(*withKey.studio);
    clickButton(*tab.transcribeButton());
    ASSERT_TRUE(withKey.studio->confirmation().has_value());
    EXPECT_EQ(withKey.studio->confirmation()->confirmLabel, QStringLiteral("Generate Captions"));
    EXPECT_TRUE(withKey.studio->project().transcripts.isEmpty());
}

TEST(CaptionsTabTests, AppearanceControlsWriteTheCaptionStyle) {
    StudioScreenRig rig(projectWithCaptions({}));
    CaptionsTab tab(*rig.studio);
    const auto style = [&rig] { return rig.studio->project().timeline.captionStyle; };

    tab.showCaptionsSwitch()->click();
    EXPECT_FALSE(style().isVisible);
    tab.showCaptionsSwitch()->click();
    EXPECT_TRUE(style().isVisible);

    EXPECT_EQ(
        pickerLabels(*tab.stylePicker()),
        (QStringList{QStringLiteral("Clean"), QStringLiteral("Bold"), QStringLiteral("Minimal")}));
    choose(*tab.stylePicker(), QStringLiteral("Bold"));
    EXPECT_EQ(style().preset, CaptionPreset::bold);

    EXPECT_EQ(
        pickerLabels(*tab.positionPicker()),
        (QStringList{QStringLiteral("Top"), QStringLiteral("Middle"), QStringLiteral("Bottom")}));
    choose(*tab.positionPicker(), QStringLiteral("Top"));
    EXPECT_EQ(style().position, CaptionPosition::top);

    tab.sizeSlider()->setValue(tab.sizeSlider()->maximum());
    EXPECT_NEAR(style().sizeScale, 1.6, kTolerance);
    tab.sizeSlider()->setValue(tab.sizeSlider()->minimum());
    EXPECT_NEAR(style().sizeScale, 0.6, kTolerance);

    clickButton(*tab.swatches().at(2));
    EXPECT_EQ(style().colorHex, QStringLiteral("#7CF0C5"));
    EXPECT_TRUE(tab.swatches().at(2)->isSelected());
    clickButton(*tab.templateColorButton());
    EXPECT_EQ(style().colorHex, std::nullopt);
    for (const ColorSwatch* swatch : tab.swatches())
        EXPECT_FALSE(swatch->isSelected()) << swatch->hex().toStdString();
}

TEST(CaptionsTabTests, AppearancePickersStartAtOneLine) {
    StudioScreenRig rig(projectWithCaptions({}));
    CaptionsTab tab(*rig.studio);
    const QList<int> edges =
        testing::leftEdges(tab, {tab.stylePicker(), tab.positionPicker(), tab.safeAreaPicker()});
    EXPECT_EQ(edges, QList<int>(edges.size(), edges.first()));
}

TEST(CaptionsTabTests, SwatchIsSelectedOnlyForItsExactText) {
    struct Case {
        std::optional<QString> colorHex;
        QList<bool> selected;
    };
    const Case cases[] = {
        {std::nullopt, {false, false, false, false}},
        {QStringLiteral("#FFE45C"), {false, true, false, false}},
        {QStringLiteral("#ffe45c"), {false, false, false, false}},
        {QStringLiteral("FFE45C"), {false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colorHex.value_or(QStringLiteral("none")).toStdString());
        StudioProject project = projectWithCaptions({});
        project.timeline.captionStyle.colorHex = c.colorHex;
        StudioScreenRig rig(project);
        CaptionsTab tab(*rig.studio);
        QList<bool> selected;
        for (const ColorSwatch* swatch : tab.swatches())
            selected.append(swatch->isSelected());
        EXPECT_EQ(selected, c.selected);
    }
}

TEST(CaptionsTabTests, SwatchesAreNamedByTheirColour) {
    StudioScreenRig rig(projectWithCaptions({}));
    CaptionsTab tab(*rig.studio);
    QStringList names;
    for (const ColorSwatch* swatch : tab.swatches())
        names.append(swatch->accessibleName());
    EXPECT_EQ(
        names,
        (QStringList{QStringLiteral("Caption color white"), QStringLiteral("Caption color yellow"),
                     QStringLiteral("Caption color mint"), QStringLiteral("Caption color pink")}));
}

TEST(CaptionsTabTests, SafeAreaPickerSetsThePreviewPreset) {
    StudioScreenRig rig(projectWithCaptions({}));
    CaptionsTab tab(*rig.studio);
    EXPECT_EQ(pickerLabels(*tab.safeAreaPicker()),
              (QStringList{QStringLiteral("Shopee Video"), QStringLiteral("TikTok / TikTok Shop"),
                           QStringLiteral("Lazada"), QStringLiteral("Facebook / Instagram Reels"),
                           QStringLiteral("Custom")}));
    EXPECT_EQ(tab.safeAreaPicker()->currentText(), QStringLiteral("Shopee Video"));

    QSignalSpy presetChanges(rig.studio.get(), &StudioViewModel::previewPresetIDChanged);
    choose(*tab.safeAreaPicker(), QStringLiteral("Shopee Video"));
    EXPECT_EQ(presetChanges.count(), 0);
    choose(*tab.safeAreaPicker(), QStringLiteral("Lazada"));
    EXPECT_EQ(rig.studio->previewPresetID(), QStringLiteral("lazada"));
    EXPECT_EQ(presetChanges.count(), 1);

    rig.studio->setPreviewPresetID(QStringLiteral("reels"));
    EXPECT_EQ(tab.safeAreaPicker()->currentText(), QStringLiteral("Facebook / Instagram Reels"));
}

TEST(CaptionsTabTests, EmptyNoteAndSubtitleExportFollowTheCaptions) {
    struct Case {
        const char* name;
        QList<CaptionKind> kinds;
        bool emptyNote;
        bool exportButton;
    };
    const Case cases[] = {
        {"no captions", {}, true, false},
        {"overlays only", {CaptionKind::overlay, CaptionKind::overlay}, false, false},
        {"one subtitle", {CaptionKind::overlay, CaptionKind::subtitle}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<CaptionSegment> captions;
        for (const CaptionKind kind : c.kinds)
            captions.append(captionOf(kind, QStringLiteral("Hi"), 0, 1));
        StudioScreenRig rig(projectWithCaptions(captions));
        CaptionsTab tab(*rig.studio);
        EXPECT_EQ(isShown(tab.emptyNote()), c.emptyNote);
        EXPECT_EQ(isShown(tab.exportSubtitlesButton()), c.exportButton);
        EXPECT_EQ(tab.captionEditors().size(), c.kinds.size());
    }
}

TEST(CaptionsTabTests, OneEditorPerCaptionInTimelineOrder) {
    const CaptionSegment spoken = captionOf(CaptionKind::subtitle, QStringLiteral("Spoken"), 0, 2);
    CaptionSegment overlay = captionOf(CaptionKind::overlay, QStringLiteral("Hook"), 1, 3);
    StudioScreenRig rig(projectWithCaptions({overlay, spoken}));
    CaptionsTab tab(*rig.studio);

    const QList<CaptionEditor*> editors = tab.captionEditors();
    ASSERT_EQ(editors.size(), 2);
    EXPECT_EQ(editors[0]->caption().id, overlay.id);
    EXPECT_EQ(editors[0]->kindLabel()->text(), QStringLiteral("Text"));
    EXPECT_EQ(editors[0]->kindLabel()->symbol(), QStringLiteral("textformat"));
    EXPECT_TRUE(isShown(editors[0]->positionPicker()));
    EXPECT_EQ(pickerLabels(*editors[0]->positionPicker()),
              (QStringList{QStringLiteral("Auto"), QStringLiteral("Top"), QStringLiteral("Middle"),
                           QStringLiteral("Bottom")}));
    EXPECT_EQ(editors[0]->positionPicker()->currentText(), QStringLiteral("Auto"));
    EXPECT_EQ(editors[1]->kindLabel()->text(), QStringLiteral("Spoken"));
    EXPECT_EQ(editors[1]->kindLabel()->symbol(), QStringLiteral("captions.bubble"));
    EXPECT_FALSE(isShown(editors[1]->positionPicker()));

    // Reordering the captions keeps each editor with its caption.
    StudioProject swapped = rig.studio->project();
    std::swap(swapped.timeline.captions[0], swapped.timeline.captions[1]);
    rig.studio->setProject(swapped);
    const QList<CaptionEditor*> reordered = tab.captionEditors();
    ASSERT_EQ(reordered.size(), 2);
    EXPECT_EQ(reordered[0], editors[1]);
    EXPECT_EQ(reordered[1], editors[0]);
}

TEST(CaptionsTabTests, EditorWritesTextKindPositionIntoTheProject) {
    const CaptionSegment overlay = captionOf(CaptionKind::overlay, QString(), 2, 5);
    StudioScreenRig rig(projectWithCaptions({overlay}));
    CaptionsTab tab(*rig.studio);
    CaptionEditor* editor = tab.captionEditors().first();
    const auto stored = [&rig] { return rig.studio->project().timeline.captions.first(); };

    editor->textField()->setFocus();
    QTest::keyClicks(editor->textField(), QStringLiteral("Try it"));
    EXPECT_EQ(stored().text, QStringLiteral("Try it"));
    QTest::keyClick(editor->textField(), Qt::Key_Return);
    EXPECT_EQ(stored().text, QStringLiteral("Try it"));

    choose(*editor->positionPicker(), QStringLiteral("Middle"));
    EXPECT_EQ(stored().position, CaptionPosition::middle);
    choose(*editor->positionPicker(), QStringLiteral("Auto"));
    EXPECT_EQ(stored().position, std::nullopt);
    EXPECT_EQ(stored().kind, CaptionKind::overlay);
    EXPECT_EQ(tab.captionEditors().first(), editor);
}

TEST(CaptionsTabTests, TimeFieldsKeepCommittedTimesWithinTheirLimits) {
    struct Case {
        const char* name;
        double start;
        double end;
        bool editEnd;
        QString typed;
        double stored;
    };
    const Case cases[] = {
        {"start past the latest start", 2, 5, false, QStringLiteral("4.9"), 4.7},
        {"start inside", 2, 5, false, QStringLiteral("3.5"), 3.5},
        {"start before zero", 2, 5, false, QStringLiteral("-1"), 0},
        {"end before the earliest end", 2, 5, true, QStringLiteral("1"), 2.3},
        {"end past the video", 2, 5, true, QStringLiteral("20"), 12},
        {"short caption has no start range", 0, 0.2, false, QStringLiteral("0.1"), 0},
        {"caption past the video keeps its end", 2, 15, true, QStringLiteral("16"), 15},
        {"caption past the video can be shortened", 2, 15, true, QStringLiteral("13"), 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StudioScreenRig rig(projectWithCaptions(
            {captionOf(CaptionKind::subtitle, QStringLiteral("Hi"), c.start, c.end)}));
        rig.studio->setPreviewDuration(12);
        CaptionsTab tab(*rig.studio);
        CaptionEditor* editor = tab.captionEditors().first();
        typeAndCommit(c.editEnd ? *editor->toField() : *editor->fromField(), c.typed);
        const CaptionSegment& stored = rig.studio->project().timeline.captions.first();
        EXPECT_NEAR(c.editEnd ? stored.end : stored.start, c.stored, kTolerance);
        EXPECT_NEAR(c.editEnd ? stored.start : stored.end, c.editEnd ? c.start : c.end, kTolerance);
    }
}

TEST(CaptionsTabTests, TimeFieldShowsOneDecimalAndKeepsTheStoredPrecision) {
    StudioScreenRig rig(
        projectWithCaptions({captionOf(CaptionKind::subtitle, QStringLiteral("Hi"), 2.04, 5.66)}));
    CaptionsTab tab(*rig.studio);
    CaptionEditor* editor = tab.captionEditors().first();
    EXPECT_EQ(editor->fromField()->text(), QStringLiteral("2.0"));
    EXPECT_EQ(editor->toField()->text(), QStringLiteral("5.7"));
    EXPECT_EQ(editor->fromField()->accessibleName(),
              QStringLiteral("From time in seconds, caption 1"));

    // Typing something that is not a number leaves the stored time as it was.
    typeAndCommit(*editor->fromField(), QStringLiteral("soon"));
    EXPECT_DOUBLE_EQ(rig.studio->project().timeline.captions.first().start, 2.04);
    EXPECT_EQ(editor->fromField()->text(), QStringLiteral("2.0"));
}

TEST(CaptionsTabTests, AddTextAndDeleteGoThroughTheController) {
    StudioScreenRig rig(projectWithCaptions({}));
    rig.studio->setPreviewDuration(10);
    CaptionsTab tab(*rig.studio);

    clickButton(*tab.addTextButton());
    const QList<CaptionSegment>& captions = rig.studio->project().timeline.captions;
    ASSERT_EQ(captions.size(), 1);
    EXPECT_EQ(captions.first().kind, CaptionKind::overlay);
    EXPECT_EQ(captions.first().text, QStringLiteral("New text"));
    ASSERT_EQ(tab.captionEditors().size(), 1);
    EXPECT_FALSE(isShown(tab.emptyNote()));

    clickButton(*tab.captionEditors().first()->deleteButton());
    EXPECT_TRUE(rig.studio->project().timeline.captions.isEmpty());
    EXPECT_TRUE(tab.captionEditors().isEmpty());
    EXPECT_TRUE(isShown(tab.emptyNote()));
}

TEST(CaptionsTabTests, AddTextPutsTheFocusOnTheNewTextScrolledIntoView) {
    QList<CaptionSegment> captions;
    for (int line = 0; line < 6; ++line)
        captions.append(
            captionOf(CaptionKind::overlay, QStringLiteral("Line %1").arg(line), line, line + 1));
    StudioScreenRig rig(projectWithCaptions(captions));
    rig.studio->setPreviewDuration(12);
    QScrollArea column;
    auto* tab = new CaptionsTab(*rig.studio);
    column.setWidget(tab);
    column.setWidgetResizable(true);
    column.resize(testing::kInspectorColumnWidth, 400);
    column.show();
    QApplication::setActiveWindow(&column);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&column));

    tab->addTextButton()->setFocus();
    QTest::keyClick(tab->addTextButton(), Qt::Key_Space);
    CaptionEditor* added = nullptr;
    for (CaptionEditor* editor : tab->captionEditors()) {
        if (editor->caption().text == QStringLiteral("New text"))
            added = editor;
    }
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), added->textField());
    const auto shown = [&] {
        return QRect(added->textField()->mapTo(column.viewport(), QPoint(0, 0)),
                     added->textField()->size());
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return column.viewport()->rect().contains(shown()); }))
        << shown().y() << " in a column " << column.viewport()->height() << " high";
}

TEST(CaptionsTabTests, ShowInPreviewSeeksJustPastTheCaptionStart) {
    StudioScreenRig rig(
        projectWithCaptions({captionOf(CaptionKind::overlay, QStringLiteral("Hook"), 3, 5)}));
    rig.studio->setPreviewDuration(12);
    CaptionsTab tab(*rig.studio);
    CaptionEditor* editor = tab.captionEditors().first();
    EXPECT_EQ(editor->seekButton()->accessibleName(), QStringLiteral("Show in preview, caption 1"));
    EXPECT_EQ(editor->deleteButton()->accessibleName(), QStringLiteral("Delete text, caption 1"));
    clickButton(*editor->seekButton());
    EXPECT_NEAR(rig.studio->currentTime(), 3.01, kTolerance);
}

TEST(CaptionsTabTests, ExportCaptionsSavesOnlyTheSpokenCaptionsWhereChosen) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("chosen.srt"));
    StudioProject project = projectWithCaptions(
        {captionOf(CaptionKind::overlay, QStringLiteral("Hook"), 0, 2),
         captionOf(CaptionKind::subtitle, QStringLiteral("Spoken words"), 2, 4)});
    project.name = QStringLiteral("Demo");
    StudioScreenRig rig(project);
    CaptionsTab tab(*rig.studio);
    QStringList suggestions;
    std::optional<QString> answer; // cancelled first
    tab.setSubtitleFileChooser([&](QWidget*, const QString& suggested) {
        suggestions.append(suggested);
        return answer;
    });

    clickButton(*tab.exportSubtitlesButton());
    EXPECT_EQ(suggestions, QStringList{QStringLiteral("Demo.srt")});
    EXPECT_FALSE(QFile::exists(path));

    answer = path;
    clickButton(*tab.exportSubtitlesButton());
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString srt = QString::fromUtf8(written.readAll());
    EXPECT_TRUE(srt.contains(QStringLiteral("Spoken words")));
    EXPECT_FALSE(srt.contains(QStringLiteral("Hook")));
}

TEST(CaptionsTabTests, TheSuggestedSubtitleFileNameStaysAPlainNameInTheChosenFolder) {
    const struct {
        const char* projectName;
        const char* suggestion;
    } cases[] = {
        {"Demo", "Demo.srt"},
        {"Reviews/2025 lamp", "Reviews 2025 lamp.srt"},
        {"../../.config/autostart", " .. .config autostart.srt"},
        {".profile", "profile.srt"},
        {"/", "video.srt"},
        {"<img src=x><b>y</b>", "img src=x  b y  b.srt"},
    };
    for (const auto& c : cases) {
        StudioProject project =
            projectWithCaptions({captionOf(CaptionKind::subtitle, QStringLiteral("Hi"), 0, 2)});
        project.name = QString::fromUtf8(c.projectName);
        StudioScreenRig rig(project);
        CaptionsTab tab(*rig.studio);
        QStringList suggestions;
        tab.setSubtitleFileChooser([&](QWidget*, const QString& suggested) {
            suggestions.append(suggested);
            return std::optional<QString>();
        });
        clickButton(*tab.exportSubtitlesButton());
        ASSERT_EQ(suggestions.size(), 1) << c.projectName;
        EXPECT_EQ(suggestions[0], QString::fromUtf8(c.suggestion)) << c.projectName;
        EXPECT_FALSE(suggestions[0].contains(u'/')) << c.projectName;
        EXPECT_FALSE(suggestions[0].startsWith(u'.')) << c.projectName;
    }
}

TEST(CaptionsTabTests, FitsTheInspectorColumn) {
    StudioScreenRig rig(projectWithCaptions(
        {captionOf(CaptionKind::overlay, QStringLiteral("Hook"), 0, 2),
         captionOf(CaptionKind::subtitle, QStringLiteral("Spoken words"), 2, 4)}));
    rig.studio->setPreviewPresetID(QStringLiteral("reels")); // the longest preset name
    CaptionsTab tab(*rig.studio);
    EXPECT_LE(tab.minimumSizeHint().width(), testing::kInspectorColumnWidth);
}

} // namespace
} // namespace tavrin
