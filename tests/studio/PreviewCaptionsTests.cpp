/*
 * Checks that the preview's captions match the project when a rebuilt picture lands after the
 * captions have changed. Each case prepares a project, opens it, waits for its first build if it
 * has cuts, and then acts on the studio in a way that changes both picture and captions. Once the
 * studio is idle and a further build has landed, the images on show are compared with a fresh
 * rendering of the project as it then stands.
 */
#include "media/render/CaptionRenderingService.h"
#include "model/ExportPreset.h"
#include "model/VideoTemplate.h"
#include "studio/support/AIRoadTest.h"
#include "studio/support/GeneratedClips.h"
#include "studio/support/TimelineFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

namespace tavrin {
namespace {

using testing::FakeSpeechEngine;

// Long enough for the 2 s cuts the cases ask for, and for the cut that is shortened from 3 s to 2
// s.
constexpr double kClipSeconds = 3;

// What a caption image shows and where. Ids are left out: the end card gets a fresh one at
// every rendering.
struct ShownCaption {
    QImage image;
    QRect frame;
    double start = 0;
    double end = 0;
    // Compares member by member. QImage compares its pixels, so a caption drawn anew is equal as
    // long as it looks the same.
    friend bool operator==(const ShownCaption&, const ShownCaption&) = default;
};

// Leaves the image out, so two captions that print alike in a failure differ in their pixels.
void PrintTo(const ShownCaption& caption, std::ostream* out) {
    *out << "{" << caption.start << " to " << caption.end << " at " << caption.frame.x() << ","
         << caption.frame.y() << " " << caption.frame.width() << "x" << caption.frame.height()
         << "}";
}

QList<ShownCaption> shown(const QList<RenderedCaption>& rendered) {
    QList<ShownCaption> captions;
    for (const RenderedCaption& caption : rendered)
        captions.append({caption.image, caption.frame, caption.start, caption.end});
    return captions;
}

// The preview of a project with two generated clips, where an edit that changes the picture
// and then the captions must leave the preview showing the captions of the project.
class PreviewCaptionsTest : public testing::AIRoadTest {
protected:
    PreviewCaptionsTest() {
        env.speech->voices = {{QStringLiteral("en-1"), QStringLiteral("Ann"),
                               QStringLiteral("en-US"), SpeechEngine::VoiceQuality::standard}};
        // Two sample rates' worth of audio is 2 s of speech, followed by the marker that ends it.
        env.speech->chunks = {FakeSpeechEngine::audio(2 * FakeSpeechEngine::kSampleRate),
                              FakeSpeechEngine::end()};
    }

    StudioProject projectWithGeneratedClips() {
        StudioProject project = projectWithClips({});
        for (const QString& name : {QStringLiteral("one.mp4"), QStringLiteral("two.mp4")})
            testing::addGeneratedClip(project, app->store(), name, {.duration = kClipSeconds});
        return project;
    }

    // The caption images the project as it is now gives, drawn for the preview.
    static QList<ShownCaption> expectedCaptions(const StudioViewModel& studio) {
        // Takes the timeline, the preset and the duration from the studio at the moment of the
        // call. It therefore has to run after the last build has landed, since that is when
        // previewDuration takes its new value.
        const EditingTimeline& timeline = studio.project().timeline;
        const SafeArea safeArea = ExportPreset::presetForID(studio.previewPresetID()).safeArea;
        return shown(CaptionRenderingService::renderCaptions(
            timeline, VideoTemplate::templateForID(timeline.templateID),
            StudioViewModel::kPreviewFrameSize, safeArea, studio.previewDuration()));
    }
};

TEST_F(PreviewCaptionsTest, ABuildThatLandsAfterACaptionChangeShowsTheCaptionsOfNow) {
    struct Case {
        const char* name;
        std::function<void(StudioProject&)> prepare;
        std::function<void(StudioViewModel&)> act;
    };
    const std::vector<Case> cases{
        {"Create Video with a concept",
         [](StudioProject& project) {
             project.analysis = analysisSaying(QStringLiteral("Two pours."));
             VideoConcept chosen;
             chosen.id = QStringLiteral("A");
             chosen.name = QStringLiteral("Pour test");
             chosen.hook = QStringLiteral("Does it spill?");
             project.concepts = {chosen};
             project.selectedConceptID = chosen.id;
         },
         [this](StudioViewModel& studio) {
             // The answer must be in place before createVideo asks for it. It gives two cuts of 2
             // s each, which fit in the 3 s clips, and an overlay with the words of the chosen
             // hook.
             answerWith(R"({"cuts":[{"clip":"clip-1","start":0,"end":2,"purpose":"Hook"},
                                        {"clip":"clip-2","start":0,"end":2,"purpose":"Pour"}],
                                "overlays":[{"text":"Does it spill?","start":0,"end":1.5}],
                                "notes":""})");
             studio.createVideo();
         }},
        {"a voiceover",
         [](StudioProject& project) {
             project.timeline.segments = {testing::cutOf(project.assets[0], 0, kClipSeconds)};
             project.script = QStringLiteral("Pour it in. Not a drop spills.");
             project.voiceover.providerID = QStringLiteral("system");
             project.voiceover.languageCode = QStringLiteral("en");
         },
         [](StudioViewModel& studio) { studio.generateVoiceover(); }},
        {"a shorter cut, then another safe area",
         [](StudioProject& project) {
             project.timeline.segments = {testing::cutOf(project.assets[0], 0, kClipSeconds)};
             project.timeline.captions = {testing::captionOf(
                 CaptionKind::subtitle, QStringLiteral("Fills to the brim"), 0, 2)};
         },
         [](StudioViewModel& studio) {
             StudioProject shorter = studio.project();
             shorter.timeline.segments[0].end = 2;
             // The shorter cut asks for a new build, and the preset is changed in the same turn,
             // before that build can land. The captions are thus laid out for the new safe area
             // first and the picture arrives afterwards.
             studio.setProject(shorter);
             studio.setPreviewPresetID(QStringLiteral("tiktok"));
         }},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        StudioProject project = projectWithGeneratedClips();
        each.prepare(project);
        const auto studio = open(project);
        int builds = 0;
        QObject::connect(studio.get(), &StudioViewModel::previewReadyChanged, [&] {
            // The signal also reports the preview becoming unready, so only the turns to ready are
            // counted as builds.
            if (studio->isPreviewReady())
                ++builds;
        });
        // A project without cuts builds nothing on opening, so 0 is expected and the wait ends at
        // once. With cuts, the opening's own build must have landed first, or it would be taken
        // for the one the action causes.
        const int buildsBefore = project.timeline.segments.isEmpty() ? 0 : 1;
        ASSERT_TRUE(
            testing::StudioTestEnvironment::waitUntil([&] { return builds == buildsBefore; }));

        each.act(*studio);
        ASSERT_TRUE(waitForIdle(*studio));
        ASSERT_TRUE(
            testing::StudioTestEnvironment::waitUntil([&] { return builds > buildsBefore; }));

        // Without this, two empty lists would compare equal and the case would prove nothing.
        ASSERT_FALSE(studio->project().timeline.captions.isEmpty());
        EXPECT_EQ(shown(studio->captions()), expectedCaptions(*studio));
    }
}

} // namespace
} // namespace tavrin
