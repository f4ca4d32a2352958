/*
 * Checks how the voiceover tab and the studio's project stay in step, in both directions. A test
 * usually prepares a StudioProject, hands it to a StudioScreenRig, builds a VoiceoverTab on the
 * rig's studio, then reads the widgets or operates them and reads the project back. The studio is
 * the state they share: picks, typing and clicks must land in its project, and changes to its
 * project or running activity must show up in the tab. Table-driven cases build a fresh rig and
 * tab per row, so no row inherits edits from the one before. Voices and audio for the system voice
 * come from the rig's fake speech engine, which has to be filled before the step that reads it.
 */
#include "views/studio/VoiceoverTab.h"

#include "model/support/QtPrinters.h"
#include "views/shared/ElidingPicker.h"
#include "views/shared/SettingsCard.h"
#include "views/shared/SymbolLabel.h"
#include "views/shared/ToneLabel.h"
#include "views/studio/VolumeRow.h"
#include "views/studio/support/StudioScreenRig.h"
#include "views/studio/support/TabProbe.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using testing::choose;
using testing::clickButton;
using testing::FakeSpeechEngine;
using testing::isShown;
using testing::pickerLabels;
using testing::projectWithCuts;
using testing::StudioScreenRig;

// Nothing here writes a file of this name. The tests store the name in the project, and a stored
// name is what makes the tab treat the voiceover as made.
const QString kVoiceoverFile = QStringLiteral("voiceover-1A2B3C4D.mp3");

// A project with a video of `videoSeconds` and a recorded voiceover of `voiceSeconds` that
// spoke `spoken`, played alone.
StudioProject projectWithVoiceover(double videoSeconds, double voiceSeconds,
                                   const QString& spoken = QStringLiteral("Hello there.")) {
    // The video is a single cut, so its length is exactly videoSeconds. Script and spokenText get
    // the same text, which means the voiceover starts out up to date; a test that wants a stale
    // one changes project.script afterwards.
    StudioProject project = projectWithCuts({videoSeconds});
    project.script = spoken;
    project.voiceover.audioFile = kVoiceoverFile;
    project.voiceover.duration = voiceSeconds;
    project.voiceover.spokenText = spoken;
    project.timeline.audio.mode = AudioMode::voiceover;
    return project;
}

// Joins with single spaces, so the number of words is exactly count; 0 gives an empty string.
QString words(int count) {
    QStringList list;
    for (int index = 0; index < count; ++index)
        list.append(QStringLiteral("word"));
    return list.join(QLatin1Char(' '));
}

// The two volume rows follow the mode alone, while the note also depends on whether a file is
// stored: it appears when the mode plays a voiceover and none has been made. That is why "AI
// voiceover only" is listed twice.
TEST(VoiceoverTabTests, AudioModeShowsItsVolumeRowsAndTheMissingVoiceoverNote) {
    struct Case {
        QString label;
        AudioMode mode;
        bool hasVoiceover;
        bool original;
        bool voiceover;
        bool note;
    };
    const Case cases[] = {
        {QStringLiteral("Keep original audio"), AudioMode::original, false, true, false, false},
        {QStringLiteral("Mute original audio"), AudioMode::muted, false, false, false, false},
        {QStringLiteral("AI voiceover only"), AudioMode::voiceover, false, false, true, true},
        {QStringLiteral("AI voiceover only"), AudioMode::voiceover, true, false, true, false},
        {QStringLiteral("Voiceover over original audio"), AudioMode::voiceoverWithOriginal, false,
         true, true, true},
    };
    for (const Case& c : cases) {
        // Two rows share a label, so the suffix is what tells them apart in a failure message.
        SCOPED_TRACE(c.label.toStdString() + (c.hasVoiceover ? " with a file" : ""));
        StudioProject project = projectWithCuts({8});
        project.timeline.audio.mode = c.mode;
        if (c.hasVoiceover)
            project.voiceover.audioFile = kVoiceoverFile;
        // The tab is built on the studio that the rig holds. Declaring the rig first means it is
        // destroyed last, so the studio outlives the tab.
        StudioScreenRig rig(project);
        VoiceoverTab tab(*rig.studio);
        EXPECT_EQ(tab.audioModePicker()->currentText(), c.label);
        EXPECT_EQ(isShown(tab.originalVolumeRow()), c.original);
        EXPECT_EQ(isShown(tab.voiceoverVolumeRow()), c.voiceover);
        EXPECT_EQ(isShown(tab.noVoiceoverNote()), c.note);
    }
}

TEST(VoiceoverTabTests, ChangingTheAudioModeRemakesTheSpokenCaptions) {
    StudioProject project = projectWithVoiceover(10, 6, QStringLiteral("One two three. Four."));
    // The helper leaves the mode at voiceover, so it is set back here; otherwise picking "AI
    // voiceover only" below would be no change and the test would prove nothing.
    project.timeline.audio.mode = AudioMode::original;
    StudioScreenRig rig(project);
    VoiceoverTab tab(*rig.studio);
    EXPECT_TRUE(rig.studio->project().timeline.captions.isEmpty()); // opening changes nothing

    choose(*tab.audioModePicker(), QStringLiteral("AI voiceover only"));
    EXPECT_EQ(rig.studio->project().timeline.audio.mode, AudioMode::voiceover);
    const QList<CaptionSegment>& captions = rig.studio->project().timeline.captions;
    // Stops the test before first() is called on an empty list.
    ASSERT_FALSE(captions.isEmpty());
    EXPECT_EQ(captions.first().kind, CaptionKind::subtitle);
    EXPECT_TRUE(isShown(tab.voiceoverVolumeRow()));
    EXPECT_FALSE(isShown(tab.originalVolumeRow()));
}

// The first half checks project to label, the second half slider to project.
TEST(VoiceoverTabTests, VolumeRowsShowWholePercentagesAndWriteTheVolume) {
    struct Case {
        double volume;
        QString shown;
    };
    const Case cases[] = {
        {0.8, QStringLiteral("80%")},
        {0.555, QStringLiteral("55%")},
        {0, QStringLiteral("0%")},
        {1, QStringLiteral("100%")},
    };
    for (const Case& c : cases) {
        StudioProject project = projectWithCuts({8});
        // This mode shows both volume rows, so one project can exercise the two of them together.
        project.timeline.audio.mode = AudioMode::voiceoverWithOriginal;
        project.timeline.audio.originalVolume = c.volume;
        project.timeline.audio.voiceoverVolume = c.volume;
        StudioScreenRig rig(project);
        VoiceoverTab tab(*rig.studio);
        EXPECT_EQ(tab.originalVolumeRow()->percentText(), c.shown) << c.volume;
        EXPECT_EQ(tab.voiceoverVolumeRow()->percentText(), c.shown) << c.volume;
    }

    StudioProject project = projectWithCuts({8});
    project.timeline.audio.mode = AudioMode::voiceoverWithOriginal;
    StudioScreenRig rig(project);
    VoiceoverTab tab(*rig.studio);
    EXPECT_EQ(tab.originalVolumeRow()->slider()->accessibleName(),
              QStringLiteral("Original volume"));
    // The rows get different values, a quarter and a half of the range, so a slider wired to the
    // wrong volume is caught. The exact 0.25 and 0.5 below rely on kSliderSteps being divisible by
    // 4, since these are integer divisions.
    tab.originalVolumeRow()->slider()->setValue(VolumeRow::kSliderSteps / 4);
    tab.voiceoverVolumeRow()->slider()->setValue(VolumeRow::kSliderSteps / 2);
    EXPECT_DOUBLE_EQ(rig.studio->project().timeline.audio.originalVolume, 0.25);
    EXPECT_DOUBLE_EQ(rig.studio->project().timeline.audio.voiceoverVolume, 0.5);
    EXPECT_EQ(tab.originalVolumeRow()->percentText(), QStringLiteral("25%"));
}

TEST(VoiceoverTabTests, TypingInTheScriptWritesTheProject) {
    StudioScreenRig rig(projectWithCuts({8}));
    VoiceoverTab tab(*rig.studio);
    EXPECT_EQ(tab.scriptEditor()->accessibleName(), QStringLiteral("Narration script"));
    tab.scriptEditor()->setFocus();
    // Real key events go through the editor, as opposed to setting its text, so this covers the
    // path a user's typing takes into the project.
    QTest::keyClicks(tab.scriptEditor(), QStringLiteral("Try this"));
    EXPECT_EQ(rig.studio->project().script, QStringLiteral("Try this"));
    // Two words at 2.5 words a second take 0.8 s, which rounds to 1. The estimate has followed the
    // typing without the tab being rebuilt.
    EXPECT_EQ(tab.estimateLine()->text(), QStringLiteral("About 1 s when spoken · video is 8.0 s"));
}

// The expected seconds match 2.5 spoken words a second, rounded to the nearest whole: 25 words
// give 10, 4 give 1.6 and so 2, 3 give 1.2 and so 1, and 1 gives 0.4 and so 0. The line turns
// orange when speech outlasts the video by more than a tolerance: 10 s against 8.5 s warns, 10 s
// against 9.0 s does not. The last row shows that tabs, newlines and surplus spaces separate words
// without being counted.
TEST(VoiceoverTabTests, EstimateLineCountsWordsAgainstTheVideo) {
    struct Case {
        QString script;
        double video;
        QString line;
        SystemColor color;
    };
    const Case cases[] = {
        {QString(), 8.5, QStringLiteral("About 0 s when spoken · video is 8.5 s"),
         SystemColor::secondary},
        {words(25), 8.5, QStringLiteral("About 10 s when spoken · video is 8.5 s"),
         SystemColor::orange},
        {words(25), 9.0, QStringLiteral("About 10 s when spoken · video is 9.0 s"),
         SystemColor::secondary},
        {words(1), 9.0, QStringLiteral("About 0 s when spoken · video is 9.0 s"),
         SystemColor::secondary},
        {words(4), 9.0, QStringLiteral("About 2 s when spoken · video is 9.0 s"),
         SystemColor::secondary},
        {QStringLiteral(" one\ttwo\nthree  "), 9.0,
         QStringLiteral("About 1 s when spoken · video is 9.0 s"), SystemColor::secondary},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script.toStdString());
        StudioProject project = projectWithCuts({c.video});
        project.script = c.script;
        StudioScreenRig rig(project);
        VoiceoverTab tab(*rig.studio);
        EXPECT_EQ(tab.estimateLine()->text(), c.line);
        EXPECT_EQ(tab.estimateLine()->color(), c.color);
    }
}

// The button needs a selection that matches a concept in the project and whose script differs from
// the project's. A selected ID that matches nothing behaves like no selection.
TEST(VoiceoverTabTests, UseConceptScriptAppearsOnlyForADifferentSelectedScript) {
    struct Case {
        const char* name;
        std::optional<QString> selected;
        QString projectScript;
        bool shown;
    };
    const Case cases[] = {
        {"no selected concept", std::nullopt, QStringLiteral("Mine"), false},
        {"selection names no concept", QStringLiteral("missing"), QStringLiteral("Mine"), false},
        {"same script", QStringLiteral("c1"), QStringLiteral("Concept words"), false},
        {"different script", QStringLiteral("c1"), QStringLiteral("Mine"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StudioProject project = projectWithCuts({8});
        // The fields are filled by position, so a change to the order of VideoConcept's members
        // has to be followed here. "c1" is the ID the cases select by, and "Concept words" is the
        // script the button copies.
        project.concepts.append(VideoConcept{QStringLiteral("c1"),
                                             QStringLiteral("Test"),
                                             {},
                                             {},
                                             QStringLiteral("Concept words"),
                                             30,
                                             {}});
        project.selectedConceptID = c.selected;
        project.script = c.projectScript;
        StudioScreenRig rig(project);
        VoiceoverTab tab(*rig.studio);
        ASSERT_EQ(isShown(tab.useConceptScriptButton()), c.shown);
        // Rows where the button is hidden end here, as there is nothing to click.
        if (!c.shown)
            continue;
        clickButton(*tab.useConceptScriptButton());
        EXPECT_EQ(rig.studio->project().script, QStringLiteral("Concept words"));
        EXPECT_EQ(tab.scriptEditor()->toPlainText(), QStringLiteral("Concept words"));
        // After the click the two scripts are equal, so the condition for offering the button no
        // longer holds and it hides itself.
        EXPECT_FALSE(isShown(tab.useConceptScriptButton()));
    }
}

// Starts from an OpenAI voice so that switching the source has a voice choice to lose.
TEST(VoiceoverTabTests, VoicePickersWriteTheVoiceSettings) {
    StudioProject project = projectWithCuts({8});
    project.voiceover.providerID = QStringLiteral("openai");
    project.voiceover.voiceID = QStringLiteral("alloy");
    project.voiceover.languageCode = QStringLiteral("en");
    StudioScreenRig rig(project);
    VoiceoverTab tab(*rig.studio);
    // Reads the project anew on each call and returns a copy, so every check sees the settings as
    // they stand after the latest pick.
    const auto voiceover = [&rig] { return rig.studio->project().voiceover; };

    EXPECT_EQ(pickerLabels(*tab.sourcePicker()),
              (QStringList{QStringLiteral("OpenAI voice (internet)"),
                           QStringLiteral("System voice (offline)")}));
    EXPECT_EQ(pickerLabels(*tab.languagePicker()),
              (QStringList{QStringLiteral("Filipino / Tagalog"), QStringLiteral("English"),
                           QStringLiteral("Taglish (mixed)")}));

    choose(*tab.sourcePicker(), QStringLiteral("System voice (offline)"));
    EXPECT_EQ(voiceover().providerID, QStringLiteral("system"));
    // The stored voice belonged to the previous source, so switching clears it and the picker
    // falls back to "Default". The language is kept, because it applies to either source.
    EXPECT_EQ(voiceover().voiceID, QString());
    EXPECT_EQ(voiceover().languageCode, QStringLiteral("en"));
    EXPECT_EQ(tab.voicePicker()->currentText(), QStringLiteral("Default"));

    choose(*tab.languagePicker(), QStringLiteral("Taglish (mixed)"));
    EXPECT_EQ(voiceover().languageCode, QStringLiteral("taglish"));
    // Changing the language must leave the source picked above alone.
    EXPECT_EQ(voiceover().providerID, QStringLiteral("system"));
}

TEST(VoiceoverTabTests, VoicePickerListsTheVoicesOnOfferAfterDefault) {
    StudioProject project = projectWithCuts({8});
    project.voiceover.providerID = QStringLiteral("system");
    project.voiceover.languageCode = QStringLiteral("en");
    StudioScreenRig rig(project);
    // The voice has to be in the engine before the tab is built, because the picker is already
    // expected to list it when the tab opens.
    rig.env.speech->voices = {{QStringLiteral("en-us"), QStringLiteral("Ava"),
                               QStringLiteral("en-us"), SpeechEngine::VoiceQuality::standard}};
    VoiceoverTab tab(*rig.studio);

    const QStringList labels = pickerLabels(*tab.voicePicker());
    // An assertion that ends the test, since labels[1] is read below and would be out of range in
    // a shorter list.
    ASSERT_EQ(labels.size(), 2);
    EXPECT_EQ(labels[0], QStringLiteral("Default"));
    EXPECT_TRUE(labels[1].startsWith(QStringLiteral("Ava — "))) << labels[1].toStdString();
    EXPECT_FALSE(isShown(tab.noVoicesNote()));
    // The label is what gets picked, but the project stores the voice's identifier.
    choose(*tab.voicePicker(), labels[1]);
    EXPECT_EQ(rig.studio->project().voiceover.voiceID, QStringLiteral("en-us"));

    // Without a voice on offer only "Default" is left, and the tab says so.
    rig.env.speech->voices.clear();
    // Picking another language makes the tab fill the voice list again, which is how the emptied
    // engine becomes visible in the picker.
    choose(*tab.languagePicker(), QStringLiteral("Taglish (mixed)"));
    EXPECT_EQ(pickerLabels(*tab.voicePicker()), QStringList{QStringLiteral("Default")});
    EXPECT_TRUE(isShown(tab.noVoicesNote()));
}

// "nova" is a stored voice that the picker does not list. The tab keeps the project's value and
// explains the substitute in a note until a listed voice is chosen.
TEST(VoiceoverTabTests, OffersTheVoicesOfTheVoiceModelAndSaysWhenMarinStandsIn) {
    StudioProject project = projectWithCuts({8});
    project.voiceover.providerID = QStringLiteral("openai");
    project.voiceover.voiceID = QStringLiteral("nova");
    StudioScreenRig rig(project);
    VoiceoverTab tab(*rig.studio);

    QStringList names;
    // Labels have the form "name — details". Only the part before the dash is compared, so the
    // wording of the details can change without breaking this test.
    for (const QString& label : pickerLabels(*tab.voicePicker()))
        names.append(label.section(QStringLiteral(" — "), 0, 0));
    EXPECT_EQ(names, (QStringList{"Default", "Marin", "Cedar", "Alloy", "Ash", "Ballad", "Coral",
                                  "Echo", "Sage", "Shimmer", "Verse"}));
    ASSERT_TRUE(isShown(tab.voiceFallbackNote()));
    EXPECT_EQ(tab.voiceFallbackNote()->text(),
              QString::fromUtf8("This voice model has no voice \u201cnova\u201d, so Marin speaks "
                                "instead."));

    // Entry 2 is Cedar, after Default at 0 and Marin at 1. Choosing a listed voice replaces "nova"
    // in the project, so the note has no more reason to show.
    choose(*tab.voicePicker(), pickerLabels(*tab.voicePicker()).at(2));
    EXPECT_EQ(rig.studio->project().voiceover.voiceID, QStringLiteral("cedar"));
    EXPECT_FALSE(isShown(tab.voiceFallbackNote()));
}

// The button is enabled when the script has something other than whitespace and no job is running.
// Its title and the status card depend on the stored voiceover file instead.
TEST(VoiceoverTabTests, CreateButtonFollowsScriptJobAndVoiceover) {
    struct Case {
        const char* name;
        QString script;
        bool jobRunning;
        bool hasVoiceover;
        QString title;
        bool enabled;
    };
    const QString create = QStringLiteral("Create Voiceover");
    const Case cases[] = {
        {"empty script", QString(), false, false, create, false},
        {"blank script", QStringLiteral("  \n\t "), false, false, create, false},
        {"script", QStringLiteral("Hello"), false, false, create, true},
        {"job running", QStringLiteral("Hello"), true, false, create, false},
        {"voiceover made", QStringLiteral("Hello"), false, true, QStringLiteral("Create Again"),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StudioProject project = projectWithCuts({8});
        project.script = c.script;
        if (c.hasVoiceover)
            project.voiceover.audioFile = kVoiceoverFile;
        StudioScreenRig rig(project);
        VoiceoverTab tab(*rig.studio);
        // The activity starts after the tab is built, so the button has to react to the change and
        // not just read the state once when the tab opens.
        if (c.jobRunning)
            rig.studio->setActivity(StudioActivity{QStringLiteral("Rendering video"), {}});
        EXPECT_EQ(tab.createButton()->text(), c.title);
        EXPECT_EQ(tab.createButton()->isEnabled(), c.enabled);
        EXPECT_EQ(isShown(tab.statusCard()), c.hasVoiceover);
    }
}

// Staleness compares the current script with the text that was spoken, ignoring whitespace at both
// ends. The overrun has a tolerance: 10.3 s of voice over 10 s of video passes, while 13.24 s is
// 3.24 s too long and is reported as 3.2 s. Fitting rows vary the script and the long row keeps
// it, so each warning is seen without the other.
TEST(VoiceoverTabTests, StatusCardWarnsOfAStaleScriptAndAnOverrun) {
    struct Case {
        const char* name;
        double video;
        double voice;
        QString script;
        bool synthetic;
        bool stale;
        std::optional<QString> overrun;
    };
    const QString spoken = QStringLiteral("Hello there.");
    const Case cases[] = {
        {"fits", 10, 10.3, spoken, true, false, std::nullopt},
        {"script padded with spaces", 10, 10.3, QStringLiteral("  Hello there.\n"), true, false,
         std::nullopt},
        {"script edited", 10, 10.3, QStringLiteral("Hello there, friend."), true, true,
         std::nullopt},
        {"too long", 10, 13.24, spoken, false, false,
         QStringLiteral("The voiceover is 3.2 s longer than the video and would be cut off.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StudioProject project = projectWithVoiceover(c.video, c.voice, spoken);
        // Replaces the script the helper set equal to the spoken text; this difference is what the
        // stale rows turn on.
        project.script = c.script;
        project.voiceover.isSynthetic = c.synthetic;
        StudioScreenRig rig(project);
        VoiceoverTab tab(*rig.studio);
        ASSERT_TRUE(isShown(tab.statusCard()));
        EXPECT_EQ(tab.voiceoverSummary()->text(),
                  QStringLiteral("Voiceover · %1 s").arg(QString::number(c.voice, 'f', 1)));
        EXPECT_EQ(isShown(tab.syntheticNote()), c.synthetic);
        EXPECT_EQ(isShown(tab.staleWarning()), c.stale);
        EXPECT_EQ(isShown(tab.overrunWarning()), c.overrun.has_value());
        // The button and the hint offer a way out of the overrun, so they come and go together
        // with its warning.
        EXPECT_EQ(isShown(tab.fitButton()), c.overrun.has_value());
        EXPECT_EQ(isShown(tab.overrunHint()), c.overrun.has_value());
        // Rows without an overrun hold no text, and reading an empty optional would be undefined
        // behaviour.
        if (c.overrun) {
            EXPECT_EQ(tab.overrunWarning()->text(), *c.overrun);
        }
    }
}

TEST(VoiceoverTabTests, SummaryShowsTheDurationWithOneDecimal) {
    StudioScreenRig rig(projectWithVoiceover(20, 12.34));
    VoiceoverTab tab(*rig.studio);
    EXPECT_EQ(tab.voiceoverSummary()->text(), QStringLiteral("Voiceover · 12.3 s"));
    EXPECT_EQ(tab.playButton()->text(), QStringLiteral("Play"));
}

// The voice runs 7.2 s past the video, which brings up the fit button. The length in the message
// is rounded up, 37.2 s to 38 s, so it does not understate the footage needed.
TEST(VoiceoverTabTests, LengthenVideoIsDisabledWhileAJobRunsAndReportsTooLittleFootage) {
    StudioScreenRig rig(projectWithVoiceover(30, 37.2));
    VoiceoverTab tab(*rig.studio);
    rig.studio->setActivity(StudioActivity{QStringLiteral("Rendering video"), {}});
    EXPECT_FALSE(tab.fitButton()->isEnabled());
    // The job has to end before the click, because a disabled button ignores it.
    rig.studio->setActivity(std::nullopt);
    clickButton(*tab.fitButton());
    EXPECT_EQ(rig.studio->errorMessage(),
              QStringLiteral("There isn’t enough footage to cover the whole voiceover (38 s). "
                             "Shorten the script or import more footage."));
}

// The checks follow the click directly, with no dialog to answer in between. Removal also moves
// the audio mode from voiceover back to original, so the project is not left playing a voiceover
// it no longer has.
TEST(VoiceoverTabTests, RemoveDeletesTheVoiceoverWithoutAsking) {
    StudioScreenRig rig(projectWithVoiceover(10, 8));
    VoiceoverTab tab(*rig.studio);
    clickButton(*tab.removeButton());
    EXPECT_EQ(rig.studio->project().voiceover.audioFile, std::nullopt);
    EXPECT_EQ(rig.studio->project().timeline.audio.mode, AudioMode::original);
    EXPECT_FALSE(isShown(tab.statusCard()));
    EXPECT_EQ(tab.createButton()->text(), QStringLiteral("Create Voiceover"));
}

TEST(VoiceoverTabTests, CreateVoiceoverMakesOneWithTheSystemVoice) {
    StudioProject project = projectWithCuts({8});
    project.script = QStringLiteral("Hello there.");
    project.voiceover.providerID = QStringLiteral("system");
    project.voiceover.languageCode = QStringLiteral("en");
    StudioScreenRig rig(project);
    rig.env.speech->voices = {{QStringLiteral("en-us"), QStringLiteral("Ava"),
                               QStringLiteral("en-us"), SpeechEngine::VoiceQuality::standard}};
    // One stretch of audio followed by the end marker gives the job a complete recording to finish
    // with. Both are queued before the click that starts it.
    rig.env.speech->chunks = {FakeSpeechEngine::audio(FakeSpeechEngine::kSampleRate),
                              FakeSpeechEngine::end()};
    VoiceoverTab tab(*rig.studio);

    clickButton(*tab.createButton());
    // The voiceover is made asynchronously, so the test waits for its file to be stored in the
    // project, and then for the activity to clear, before it looks at the tab.
    ASSERT_TRUE(
        rig.env.waitUntil([&] { return rig.studio->project().voiceover.audioFile.has_value(); }));
    EXPECT_TRUE(rig.env.waitUntil([&] { return !rig.studio->activity(); }));
    EXPECT_TRUE(isShown(tab.statusCard()));
    EXPECT_EQ(tab.createButton()->text(), QStringLiteral("Create Again"));
}

TEST(VoiceoverTabTests, AVoiceTooLongForThePickerIsCutShortWithAnEllipsis) {
    StudioProject project = projectWithCuts({8});
    project.voiceover.providerID = QStringLiteral("system");
    project.voiceover.languageCode = QStringLiteral("en");
    project.voiceover.voiceID = QStringLiteral("en-us");
    StudioScreenRig rig(project);
    rig.env.speech->voices = {{QStringLiteral("en-us"), QStringLiteral("English (America)"),
                               QStringLiteral("en-us"), SpeechEngine::VoiceQuality::standard}};
    VoiceoverTab tab(*rig.studio);
    // The picker's width comes from the layout, so the tab is given the inspector's width, shown,
    // and its pending events processed before anything is measured.
    tab.resize(testing::kInspectorColumnWidth, tab.sizeHint().height());
    tab.show();
    QApplication::processEvents();
    auto* picker = qobject_cast<ElidingPicker*>(tab.voicePicker());
    // The cast yields null if the voice picker is not an ElidingPicker, and the lines below
    // dereference it.
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(picker->currentText().startsWith(QStringLiteral("English (America) — ")));
    const QString shown = picker->shownText();
    // Whether the label fits at the column's width depends on the font in use, so the ellipsis is
    // expected here only when the text is measurably too wide.
    if (picker->fontMetrics().horizontalAdvance(picker->currentText()) > picker->width()) {
        EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    }
    // Sized from the picker's own font to little more than the first word, so the label has to be
    // cut and the ellipsis can be checked without a condition. currentText must still return the
    // full label, since shortening affects only what is drawn.
    picker->resize(picker->fontMetrics().horizontalAdvance(QStringLiteral("English")) + 40,
                   picker->height());
    EXPECT_TRUE(picker->shownText().endsWith(QChar(0x2026))) << picker->shownText().toStdString();
    EXPECT_TRUE(picker->currentText().startsWith(QStringLiteral("English (America) — ")))
        << "the choice itself is whole";
}

TEST(VoiceoverTabTests, VoicePickersStartAtOneLine) {
    StudioScreenRig rig(projectWithCuts({8}));
    VoiceoverTab tab(*rig.studio);
    const QList<int> edges =
        testing::leftEdges(tab, {tab.sourcePicker(), tab.languagePicker(), tab.voicePicker()});
    // Compares the edges with a list that repeats the first one, so a single check covers all
    // three pickers. The parentheses matter: they ask for edges.size() copies of a value, where
    // braces would list two elements.
    EXPECT_EQ(edges, QList<int>(edges.size(), edges.first()));
}

TEST(VoiceoverTabTests, FitsTheInspectorColumnWithEveryWarningShown) {
    // Sets up the widest content at once: 3.24 s of overrun, a script that no longer matches the
    // spoken words, and a mode that shows both volume rows.
    StudioProject project = projectWithVoiceover(10, 13.24, QStringLiteral("Old words."));
    project.script = QStringLiteral("New words.");
    project.timeline.audio.mode = AudioMode::voiceoverWithOriginal;
    StudioScreenRig rig(project);
    VoiceoverTab tab(*rig.studio);
    ASSERT_GT(tab.voicePicker()->count(), 1); // the OpenAI voices, with their long details
    // A minimum width above the column's would keep the tab from fitting, so long labels and
    // warnings must be able to wrap or shorten and not push it wider.
    EXPECT_LE(tab.minimumSizeHint().width(), testing::kInspectorColumnWidth);
}

} // namespace
} // namespace tavrin
