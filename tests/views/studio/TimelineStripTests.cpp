/*
 * Checks that the timeline strip, its cards and the cut editor show what the controller holds, and
 * that edits made in them end up in the project. Tests change the project or the selection on the
 * controller and read the widgets, or work a button, slider or picker and read the stored cuts.
 * The two meet where the controller limits an edit: the stored value then differs from the one
 * asked for, and the widget has to show the stored one. The selection is held as a cut's ID, not
 * its position, so it has to survive reordering.
 */
#include "media/composition/Framing.h"
#include "model/support/QtPrinters.h"
#include "studio/StudioViewModel.h"
#include "views/shared/ElidedLabel.h"
#include "views/shared/SymbolLabel.h"
#include "views/shared/ToneLabel.h"
#include "views/shared/support/ShownText.h"
#include "views/studio/SegmentCard.h"
#include "views/studio/SegmentEditor.h"
#include "views/studio/TimelineStrip.h"
#include "views/studio/support/StudioScreenRig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QScrollArea>
#include <QSlider>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tavrin::testing {
namespace {

// Holds the strip alone on a controller, without the rest of the studio screen. It is shown
// because isVisible() on the strip's children is false until it is.
struct StripFixture {
    explicit StripFixture(StudioProject project) : rig(std::move(project)), strip(*rig.studio) {
        strip.resize(900, 400);
        strip.show();
    }

    StudioViewModel& studio() { return *rig.studio; }
    // Reads the project's current list on every call. A test that needs the state before an edit
    // has to take a copy first.
    const QList<VideoSegment>& cuts() { return studio().project().timeline.segments; }
    SegmentEditor& editor() { return *strip.editor(); }
    // The index must lie within the current cuts; it is turned into an ID at once, so later moves
    // do not change what is selected.
    void select(qsizetype index) { studio().setSelectedSegmentID(cuts()[index].id); }
    // Changes a copy and hands the whole project back, because setProject is how the strip learns
    // of a change.
    void edit(const std::function<void(StudioProject&)>& change) {
        StudioProject project = studio().project();
        change(project);
        studio().setProject(project);
    }

    // Declared before the strip, which is constructed from *rig.studio and so has to be destroyed
    // first.
    StudioScreenRig rig;
    TimelineStrip strip;
};

TEST(SegmentCardTests, WidthGrowsSixteenPointsASecondWithinLimits) {
    // Every ordered comparison with NaN is false, so a length that is not a number needs a defined
    // result of its own: the minimum width.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // At 16 points a second, 5 s gives 80. 1 s would give 16 and is raised to 54, while 20 s would
    // give 320 and is held at 190. Zero and negative lengths also get 54.
    const std::pair<double, int> widths[] = {{1, 54}, {5, 80},  {20, 190},
                                             {0, 54}, {-2, 54}, {nan, 54}};
    for (const auto& [length, width] : widths)
        EXPECT_EQ(SegmentCard::widthForLength(length), width) << length;

    StudioProject project = projectWithCuts({5, 30});
    // The second cut now runs from 8 to 6, a length of -2 s. Its card falls back to the minimum
    // width, and its text reads 0.0 s instead of a negative length.
    project.timeline.segments[1].start = 8;
    project.timeline.segments[1].end = 6; // ends before it starts
    StripFixture fixture(project);
    const QList<SegmentCard*>& cards = fixture.strip.cards();
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards[0]->width(), 80);
    EXPECT_EQ(cards[0]->height(), SegmentCard::kHeight);
    EXPECT_EQ(cards[1]->width(), 54);
    EXPECT_EQ(cards[1]->lengthText(), QStringLiteral("0.0 s"));
}

TEST(SegmentCardTests, NamesTheCutByPurposeOrNumber) {
    StudioProject project = projectWithCuts({3, 4});
    project.timeline.segments[1].purpose = QStringLiteral("Show the lid");
    StripFixture fixture(project);
    const QList<SegmentCard*>& cards = fixture.strip.cards();
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards[0]->toolTip(), QStringLiteral("Cut 1"));
    // The accessible name starts with the cut's number and length even when there is a purpose,
    // which is added at the end. The tooltip shows one or the other: the purpose if there is one,
    // else the number.
    EXPECT_EQ(cards[0]->accessibleName(), QStringLiteral("Cut 1, 3.0 s"));
    EXPECT_EQ(cards[1]->toolTip(), QStringLiteral("Show the lid"));
    EXPECT_EQ(cards[1]->accessibleName(), QStringLiteral("Cut 2, 4.0 s, Show the lid"));
}

TEST(SegmentCardTests, ShowsAPurposeWrittenByTheAILetterForLetter) {
    // Shaped like HTML to catch a tooltip or title that would render the purpose as rich text.
    const QString purpose = QStringLiteral("<img src=x><b>y</b>");
    StudioProject project = projectWithCuts({3});
    project.timeline.segments[0].purpose = purpose;
    StripFixture fixture(project);
    const QList<SegmentCard*>& cards = fixture.strip.cards();
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(shownToolTip(cards[0]->toolTip()), purpose);
    // The accessible name is compared as it stands, so the purpose has to be in it unescaped.
    EXPECT_EQ(cards[0]->accessibleName(), QStringLiteral("Cut 1, 3.0 s, ") + purpose);

    fixture.select(0);
    EXPECT_EQ(shownText(*fixture.editor().titleLabel()), purpose);
}

TEST(TimelineStripTests, HeaderSumsUpCutsAndLanes) {
    StripFixture fixture(projectWithCuts({3}));
    EXPECT_EQ(fixture.strip.summaryLabel()->text(), QStringLiteral("1 cut · 3.0 s"));
    EXPECT_EQ(fixture.strip.overlayLane()->text(), QStringLiteral("0 text"));
    EXPECT_EQ(fixture.strip.subtitleLane()->text(), QStringLiteral("0 captions"));

    // The same strip is edited twice, so the second pass also shows that the counts are replaced
    // and not added up.
    for (int subtitles : {1, 2}) {
        fixture.edit([subtitles](StudioProject& project) {
            project.timeline.captions.clear();
            // A default CaptionSegment counts as a subtitle. With the overlay added below, the
            // list holds one more entry than there are subtitles, so a lane that counted the whole
            // list would be wrong: the second pass has 3 entries but expects "2 captions" and "1
            // text".
            for (int n = 0; n < subtitles; ++n)
                project.timeline.captions.append(CaptionSegment{});
            CaptionSegment overlay;
            overlay.kind = CaptionKind::overlay;
            project.timeline.captions.append(overlay);
        });
        EXPECT_EQ(fixture.strip.subtitleLane()->text(),
                  subtitles == 1 ? QStringLiteral("1 caption") : QStringLiteral("2 captions"));
        EXPECT_EQ(fixture.strip.overlayLane()->text(), QStringLiteral("1 text"));
    }

    // With the last cut gone, the message takes the place of the cards area, and no card may be
    // left behind.
    fixture.edit([](StudioProject& project) { project.timeline.segments.clear(); });
    EXPECT_EQ(fixture.strip.summaryLabel()->text(), QStringLiteral("0 cuts · 0.0 s"));
    EXPECT_TRUE(fixture.strip.emptyMessage()->isVisible());
    EXPECT_EQ(fixture.strip.emptyMessage()->text(),
              QStringLiteral("No cuts yet. Use Create Video, or add a clip from the Clips list."));
    EXPECT_FALSE(fixture.strip.cardsArea()->isVisible());
    EXPECT_TRUE(fixture.strip.cards().isEmpty());
}

TEST(TimelineStripTests, VoiceoverLaneOnlyWhenTheVoiceoverIsHeard) {
    struct Case {
        bool file;
        AudioMode mode;
        bool shown;
    };
    // The lane needs both a file and an audio mode that plays it; the last case has the right mode
    // but no file.
    for (const Case c :
         {Case{true, AudioMode::voiceover, true},
          Case{true, AudioMode::voiceoverWithOriginal, true},
          Case{true, AudioMode::original, false}, Case{true, AudioMode::muted, false},
          Case{false, AudioMode::voiceover, false}}) {
        StudioProject project = projectWithCuts({3});
        if (c.file)
            project.voiceover.audioFile = QStringLiteral("voiceover.m4a");
        // Set even in the case without a file, so a hidden lane there comes from the missing file
        // and not from a zero length. The lane's text gives 12.34 with one decimal, as 12.3 s.
        project.voiceover.duration = 12.34;
        project.timeline.audio.mode = c.mode;
        StripFixture fixture(project);
        EXPECT_EQ(fixture.strip.voiceoverLane()->isVisible(), c.shown)
            << c.file << static_cast<int>(c.mode);
        if (c.shown) {
            EXPECT_EQ(fixture.strip.voiceoverLane()->text(), QStringLiteral("Voiceover 12.3 s"));
        }
    }
}

TEST(TimelineStripTests, ClickingACardTogglesItsSelection) {
    StripFixture fixture(projectWithCuts({3, 4.5, 2}));
    // Kept across the first click and clicked again, so a change of selection must not replace the
    // card objects.
    SegmentCard& third = *fixture.strip.cards()[2];
    clickButton(third);
    EXPECT_EQ(fixture.studio().selectedSegmentID(), fixture.cuts()[2].id);
    EXPECT_TRUE(fixture.strip.cards()[2]->isSelected());
    EXPECT_FALSE(fixture.strip.cards()[0]->isSelected());

    // Clicking the card that is already selected clears the selection instead of setting it again.
    clickButton(third);
    EXPECT_FALSE(fixture.studio().selectedSegmentID().has_value());
    EXPECT_FALSE(fixture.strip.cards()[2]->isSelected());
}

TEST(TimelineStripTests, ClickingACardMovesThePlayheadToItsStart) {
    StripFixture fixture(projectWithCuts({3, 4.5, 2}));
    // The clips' files do not exist: the opening build fails and leaves the length alone.
    ASSERT_TRUE(StudioTestEnvironment::waitUntil(
        [&fixture] { return fixture.studio().previewError().has_value(); }));
    // The total of the cuts, 3 + 4.5 + 2, so that the third cut's start lies inside the preview.
    fixture.studio().setPreviewDuration(9.5);
    // The first click selects the card and the second deselects it, and both have to move the
    // playhead. Resetting the time to 0 makes each move visible on its own.
    for (int click = 0; click < 2; ++click) {
        fixture.studio().setCurrentTime(0);
        clickButton(*fixture.strip.cards()[2]);
        // The third cut starts at 3 + 4.5 = 7.5. The expected time is 0.01 s later, inside that
        // cut and not on its border with the second.
        EXPECT_NEAR(fixture.studio().currentTime(), 7.51, 1e-9) << "click " << click;
    }
    EXPECT_FALSE(fixture.studio().selectedSegmentID().has_value());
}

TEST(TimelineStripTests, EditorShowsOnlyForASelectedCutWithItsClip) {
    StudioProject project = projectWithCuts({3, 4});
    // A fresh ID matches none of the project's clips.
    project.timeline.segments[1].assetID = QUuid::createUuid(); // its clip is gone
    StripFixture fixture(project);
    EXPECT_FALSE(fixture.editor().isVisible());

    fixture.select(0);
    ASSERT_TRUE(fixture.editor().isVisible());
    EXPECT_EQ(fixture.editor().segment().id, fixture.cuts()[0].id);
    EXPECT_EQ(fixture.editor().titleLabel()->fullText(), QStringLiteral("clip1.mov"))
        << "the clip's name while the cut has no purpose";

    fixture.select(1);
    EXPECT_FALSE(fixture.editor().isVisible());
    EXPECT_EQ(fixture.strip.cards().size(), 2) << "its card still shows";

    // A selection that matches no cut at all has to hide the editor just as a missing clip does.
    fixture.studio().setSelectedSegmentID(QUuid::createUuid());
    EXPECT_FALSE(fixture.editor().isVisible());
}

TEST(SegmentEditorTests, MoveButtonsStopAtTheEnds) {
    struct Case {
        int cuts;
        int selected;
        bool earlier;
        bool later;
    };
    // A single cut is first and last at once, so neither button is enabled; in a row of three,
    // only the middle cut can go both ways.
    for (const Case c : {Case{1, 0, false, false}, Case{3, 0, false, true}, Case{3, 1, true, true},
                         Case{3, 2, true, false}}) {
        // Gives c.cuts cuts of 3 s each.
        StripFixture fixture(projectWithCuts(QList<double>(c.cuts, 3.0)));
        fixture.select(c.selected);
        EXPECT_EQ(fixture.editor().moveEarlierButton()->isEnabled(), c.earlier)
            << c.cuts << " " << c.selected;
        EXPECT_EQ(fixture.editor().moveLaterButton()->isEnabled(), c.later)
            << c.cuts << " " << c.selected;
    }
}

TEST(SegmentEditorTests, TrimsGoThroughTheControllersLimits) {
    StudioProject project = projectWithCuts({10});
    project.timeline.segments[0].start = 2;
    project.timeline.segments[0].end = 8;
    StripFixture fixture(project);
    fixture.select(0);
    SegmentEditor& editor = fixture.editor();
    // Both sliders span the whole 10 s clip and not just the cut's 2 to 8, so a cut can be made
    // longer as well as shorter.
    for (QSlider* slider : {editor.startSlider(), editor.endSlider()}) {
        EXPECT_EQ(slider->minimum(), 0);
        EXPECT_EQ(slider->maximum(), 10 * SegmentEditor::kTrimStepsPerSecond);
    }
    EXPECT_EQ(editor.startSlider()->accessibleName(), QStringLiteral("Start of cut"));
    EXPECT_EQ(editor.endSlider()->accessibleName(), QStringLiteral("End of cut"));

    // Dragged the way a hand does: pressed, moved, let go.
    editor.startSlider()->setSliderDown(true);
    // Asks for a start at 9 s, past the end at 8. A cut keeps at least 0.3 s, so the start is held
    // at 8 - 0.3 = 7.7.
    editor.startSlider()->setValue(9 * SegmentEditor::kTrimStepsPerSecond);
    editor.startSlider()->setSliderDown(false);
    EXPECT_DOUBLE_EQ(fixture.cuts()[0].start, 7.7);
    EXPECT_DOUBLE_EQ(fixture.cuts()[0].end, 8);
    // 7.7 s at 1000 steps a second. The handle was left at 9000, so it has to go back to the
    // stored value.
    EXPECT_EQ(editor.startSlider()->value(), 7700) << "the slider shows what was stored";
    EXPECT_EQ(editor.startText()->text(), QStringLiteral("7.7 s"));

    // Asks for an end at 1 s, before the start at 7.7. The earliest end allowed is 7.7 + 0.3 =
    // 8.0, which is where it already stood.
    editor.endSlider()->setValue(1 * SegmentEditor::kTrimStepsPerSecond);
    EXPECT_DOUBLE_EQ(fixture.cuts()[0].end, 8.0);
    // Compared with a tolerance because 7.7 and 0.3 have no exact binary form.
    EXPECT_NEAR(fixture.cuts()[0].end - fixture.cuts()[0].start, 0.3, 1e-9);
}

TEST(SegmentEditorTests, MoveAndRemoveGoThroughTheController) {
    StripFixture fixture(projectWithCuts({3, 4, 5}));
    // A copy, not a reference, so it keeps the original order while the buttons change the
    // project.
    const QList<VideoSegment> before = fixture.cuts();
    fixture.select(0);
    // Held through both moves and the removal, so the strip has to keep reusing one editor object.
    SegmentEditor& editor = fixture.editor();

    clickButton(*editor.moveLaterButton());
    ASSERT_EQ(fixture.cuts().size(), 3);
    EXPECT_EQ(fixture.cuts()[0].id, before[1].id);
    EXPECT_EQ(fixture.cuts()[1].id, before[0].id);
    EXPECT_TRUE(editor.isVisible()) << "the moved cut stays selected";
    EXPECT_TRUE(editor.moveEarlierButton()->isEnabled());
    EXPECT_EQ(fixture.strip.cards()[1]->segment().id, before[0].id);

    clickButton(*editor.moveEarlierButton());
    EXPECT_EQ(fixture.cuts()[0].id, before[0].id);

    // The first cut goes, so the one that was second takes its place. The selection is cleared too
    // and does not pass on to that neighbour.
    clickButton(*editor.removeButton());
    ASSERT_EQ(fixture.cuts().size(), 2);
    EXPECT_EQ(fixture.cuts()[0].id, before[1].id);
    EXPECT_FALSE(fixture.studio().selectedSegmentID().has_value());
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(fixture.strip.cards().size(), 2) << "the cards close up";
}

TEST(SegmentEditorTests, FramingChoiceIsStoredInTheCut) {
    StudioProject project = projectWithCuts({3});
    // The cut has no framing of its own yet, so the picker has to show this default.
    project.timeline.defaultFraming = FramingMode::fill;
    StripFixture fixture(project);
    fixture.select(0);
    QComboBox& picker = *fixture.editor().framingPicker();
    ASSERT_EQ(picker.count(), 3);
    EXPECT_EQ(picker.itemText(0), QStringLiteral("Fit with background"));
    EXPECT_EQ(picker.itemText(1), QStringLiteral("Fit"));
    EXPECT_EQ(picker.itemText(2), QStringLiteral("Fill (crop)"));
    EXPECT_EQ(picker.currentText(), QStringLiteral("Fill (crop)")) << "the timeline's default";
    EXPECT_TRUE(fixture.editor().cropRow()->isVisible());

    picker.setCurrentIndex(1);
    // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex, so
    // the signal is sent by hand to stand for one.
    emit picker.activated(1);
    EXPECT_EQ(fixture.cuts()[0].framing, FramingMode::fit);
    // The choice belongs to this cut alone; other cuts still follow the timeline's default.
    EXPECT_EQ(fixture.studio().project().timeline.defaultFraming, FramingMode::fill);
    EXPECT_EQ(picker.currentText(), QStringLiteral("Fit"));
    // Only the fill mode cuts parts of the picture off, so with Fit there is no crop to position.
    EXPECT_FALSE(fixture.editor().cropRow()->isVisible());
}

TEST(SegmentEditorTests, CropSliderEditsTheAxisTheClipCanMoveAlong) {
    struct Case {
        int width;
        int height;
        const char* axis;
        // Pointers to members let each row name the offset the slider should write and the one it
        // must leave at 0.
        double VideoSegment::*offset;
        double VideoSegment::*untouched;
    };
    // The axis is the one along which the filled picture overflows the 9:16 frame; portrait
    // clips wider than 9:16 (3:4, 4:5) move side to side.
    const Case cases[] = {
        {1080, 1920, "Up–down", &VideoSegment::offsetY, &VideoSegment::offsetX},
        {1920, 1080, "Left–right", &VideoSegment::offsetX, &VideoSegment::offsetY},
        {1080, 1080, "Left–right", &VideoSegment::offsetX, &VideoSegment::offsetY},
        {1440, 1920, "Left–right", &VideoSegment::offsetX, &VideoSegment::offsetY},
        {1080, 1350, "Left–right", &VideoSegment::offsetX, &VideoSegment::offsetY},
        {1080, 2400, "Up–down", &VideoSegment::offsetY, &VideoSegment::offsetX},
    };
    // To fill 1080 x 1920, a 1920 x 1080 clip is scaled by 1920 / 1080 to about 3413 x 1920 and
    // overflows sideways. A 1080 x 2400 clip keeps its size and overflows by 480 in height. 1080 x
    // 1920 overflows neither way and is given the vertical axis.
    for (const Case& c : cases) {
        StudioProject project = projectWithCuts({3});
        project.assets[0].width = c.width;
        project.assets[0].height = c.height;
        // Set on the cut itself, since the crop controls apply to fill.
        project.timeline.segments[0].framing = FramingMode::fill;
        StripFixture fixture(project);
        fixture.select(0);
        const QString axis = QString::fromUtf8(c.axis);
        EXPECT_EQ(fixture.editor().cropAxisLabel()->text(), axis);
        EXPECT_EQ(fixture.editor().cropSlider()->accessibleName(),
                  QStringLiteral("Crop position, ") + axis);

        // Half the slider's steps to the negative side store -0.5, so kCropSteps stands for an
        // offset of 1.
        fixture.editor().cropSlider()->setValue(-SegmentEditor::kCropSteps / 2);
        const VideoSegment& cut = fixture.cuts()[0];
        EXPECT_DOUBLE_EQ(cut.*c.offset, -0.5) << c.width << " x " << c.height;
        EXPECT_DOUBLE_EQ(cut.*c.untouched, 0) << c.width << " x " << c.height;

        // Where there is room to move, the edited offset moves the picture on the frame.
        const QSizeF picture(c.width, c.height);
        const QSizeF frame(1080, 1920);
        // The same framing with zero offsets serves as the reference for the moved one.
        const Affine centred =
            framingTransform(picture, Affine::identity(), frame, FramingMode::fill, 0, 0);
        const Affine moved = framingTransform(picture, Affine::identity(), frame, FramingMode::fill,
                                              cut.offsetX, cut.offsetY);
        // Compares the shape with 9:16 in whole numbers: 1080 * 16 and 1920 * 9 are both 17280.
        // Such a clip fits the frame exactly, has no room to move, and is left out of this check.
        if (c.width * 16 != c.height * 9) {
            EXPECT_NE(moved, centred) << c.width << " x " << c.height;
        }
    }
}

TEST(SegmentEditorTests, MuteIsOfferedOnlyForClipsWithSound) {
    for (bool hasAudio : {true, false}) {
        StudioProject project = projectWithCuts({3});
        project.assets[0].hasAudio = hasAudio;
        StripFixture fixture(project);
        fixture.select(0);
        QCheckBox& mute = *fixture.editor().muteToggle();
        EXPECT_EQ(mute.isVisible(), hasAudio);
        // Without sound the box is hidden, so there is nothing to click.
        if (!hasAudio)
            continue;
        EXPECT_EQ(mute.text(), QStringLiteral("Mute"));
        mute.click();
        EXPECT_TRUE(fixture.cuts()[0].isMuted);
        // The second click shows that unmuting is stored as well.
        mute.click();
        EXPECT_FALSE(fixture.cuts()[0].isMuted);
    }
}

TEST(SegmentEditorTests, WriteBackLandsOnTheCutWhereverItMovedTo) {
    StudioProject project = projectWithCuts({3, 4});
    StripFixture fixture(project);
    fixture.select(0);
    const QUuid edited = fixture.cuts()[0].id;
    // Swaps the cuts behind the open editor, so the selected one moves from position 0 to 1 while
    // its ID stays the same.
    fixture.edit(
        [](StudioProject& p) { std::swap(p.timeline.segments[0], p.timeline.segments[1]); });
    // The editor has to find its cut by ID when it writes. Writing to the position it was opened
    // on would mute the other cut, which the last check rules out.
    fixture.editor().muteToggle()->click();
    EXPECT_TRUE(fixture.cuts()[1].isMuted);
    EXPECT_EQ(fixture.cuts()[1].id, edited);
    EXPECT_FALSE(fixture.cuts()[0].isMuted);
}

} // namespace
} // namespace tavrin::testing
