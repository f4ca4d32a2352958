#include "ai/support/ClipFixtures.h"
#include "ai/support/FakeSpeechEngine.h"
#include "media/support/FixtureFolder.h"
#include "model/RestingStatus.h"
#include "model/UuidText.h"
#include "model/VideoTemplate.h"
#include "model/support/DocumentPrinters.h"
#include "studio/AutoCutSegments.h"
#include "studio/support/AIRoadTest.h"
#include "studio/support/Finish.h"
#include "studio/support/TimelineFixtures.h"

#include <QSignalSpy>

#include <functional>

namespace tavrin {
namespace {

using testing::captionOf;
using testing::clipAsset;
using testing::cutOf;
using testing::FakeSpeechEngine;
using testing::finish;

// Each thing the user does reaches the views as one change of the project, and leaves the
// project as its several field changes did one by one.
class OneChangePerActionTest : public testing::AIRoadTest {
public:
    OneChangePerActionTest() {
        env.speech->voices = {{QStringLiteral("fil-1"), QStringLiteral("Bea"),
                               QStringLiteral("fil"), SpeechEngine::VoiceQuality::standard}};
        env.speech->chunks = {FakeSpeechEngine::audio(FakeSpeechEngine::kSampleRate),
                              FakeSpeechEngine::end()};
    }

    using AIRoadTest::answerWith;

    fixtures::MovieFixtureOptions movieOf(double seconds) const {
        fixtures::MovieFixtureOptions options;
        options.duration = seconds;
        return options;
    }

    // Two clips without files, a cut of each, an overlay, and a subtitle that nothing the
    // project speaks makes: every renewal of the automatic subtitles drops it.
    StudioProject project = [] {
        StudioProject made = projectWithClips({6, 4});
        made.timeline.segments = {cutOf(made.assets[0], 0, 3), cutOf(made.assets[1], 0, 2)};
        made.timeline.captions = {
            captionOf(CaptionKind::overlay, QStringLiteral("On screen"), 0, 1),
            captionOf(CaptionKind::subtitle, QStringLiteral("stale"), 0, 1)};
        VideoConcept chosen;
        chosen.id = QStringLiteral("A");
        chosen.script = QStringLiteral("A script");
        chosen.suggestedDuration = 45;
        made.concepts = {chosen};
        made.voiceover.providerID = QStringLiteral("system");
        made.voiceover.languageCode = QStringLiteral("fil");
        made.voiceover.voiceID = QStringLiteral("fil-1");
        made.status = restingStatus(made);
        return made;
    }();
    fixtures::FixtureFolder files;
};

// The project without the subtitle that a renewal drops.
void dropStaleSubtitle(StudioProject& expected) {
    expected.timeline.captions.removeLast();
}

void withVoiceover(StudioProject& project) {
    project.voiceover.audioFile = QStringLiteral("voiceover-1.wav");
    project.voiceover.duration = 2;
    project.voiceover.spokenText = QStringLiteral("Hello.");
    project.timeline.audio.mode = AudioMode::voiceover;
}

TEST_F(OneChangePerActionTest, EachActionNotifiesTheViewsOnceWithAllItsChanges) {
    using Fixture = OneChangePerActionTest;
    const VideoAsset first = project.assets[0];
    const VideoAsset second = project.assets[1];
    const VideoSegment firstCut = project.timeline.segments[0];
    const VideoSegment secondCut = project.timeline.segments[1];
    const VideoTemplate otherTemplate = VideoTemplate::catalogue().last();
    const VideoSegment newCut = cutOf(first, 1, 2);
    const CaptionSegment hook = captionOf(CaptionKind::overlay, QStringLiteral("Hook"), 0, 1);

    struct Case {
        const char* name;
        std::function<void(StudioProject&)> arrange;
        std::function<void(Fixture&, StudioViewModel&)> act;
        // What the action changes in the arranged project; `after` gives what no test can
        // know before (new ids, file names, measured lengths).
        std::function<void(StudioProject& expected, const StudioProject& after)> change;
    };
    const auto nothing = [](StudioProject&) {};
    const QList<Case> cases{
        {"choosing a template", nothing,
         [&](Fixture&, StudioViewModel& vm) { vm.applyTemplate(otherTemplate.id); },
         [&](StudioProject& e, const StudioProject&) {
             e.timeline.templateID = otherTemplate.id;
             e.timeline.defaultFraming = otherTemplate.defaultFraming;
             e.timeline.captionStyle.position = otherTemplate.captionPosition;
         }},
        {"choosing a concept", nothing,
         [](Fixture& f, StudioViewModel& vm) { vm.selectConcept(f.project.concepts[0]); },
         [](StudioProject& e, const StudioProject&) {
             e.selectedConceptID = QStringLiteral("A");
             e.script = QStringLiteral("A script");
             e.timeline.targetDuration = 45;
         }},
        {"applying a timeline", [](StudioProject& p) { p.selectedConceptID = QStringLiteral("A"); },
         [&](Fixture&, StudioViewModel& vm) { vm.applyTimeline({newCut}, {hook}); },
         [&](StudioProject& e, const StudioProject&) {
             e.timeline.segments = {newCut};
             e.timeline.captions = {hook};
             e.script = QStringLiteral("A script");
         }},
        {"importing two recordings", nothing,
         [](Fixture& f, StudioViewModel& vm) {
             finish(vm.importVideos({f.files.movie(QStringLiteral("one.mp4"), f.movieOf(1)),
                                     f.files.movie(QStringLiteral("two.mp4"), f.movieOf(1))}));
         },
         [](StudioProject& e, const StudioProject& after) {
             ASSERT_EQ(after.assets.size(), 4);
             e.assets.append(after.assets.mid(2));
             for (const VideoAsset& clip : after.assets.mid(2))
                 e.timeline.segments.append(fullClipCut(clip));
             for (qsizetype i = 2; i < e.timeline.segments.size(); ++i)
                 e.timeline.segments[i].id = after.timeline.segments.value(i).id;
         }},
        {"removing a clip",
         [&](StudioProject& p) { p.transcripts.insert(uuidText(second.id), Transcript{}); },
         [&](Fixture&, StudioViewModel& vm) { vm.removeAsset(second); },
         [&](StudioProject& e, const StudioProject&) {
             e.assets = {first};
             e.timeline.segments = {firstCut};
             e.transcripts.clear();
             dropStaleSubtitle(e);
         }},
        {"relinking a clip", nothing,
         [&](Fixture& f, StudioViewModel& vm) {
             finish(
                 vm.relinkAsset(first, f.files.movie(QStringLiteral("found.mp4"), f.movieOf(2))));
         },
         [](StudioProject& e, const StudioProject& after) {
             EXPECT_EQ(after.assets[0].originalFilename, QStringLiteral("found.mp4"));
             EXPECT_NEAR(after.timeline.segments[0].end, 2, 0.05);
             e.assets[0] = after.assets[0];
             e.timeline.segments[0].end = after.timeline.segments[0].end;
         }},
        {"adding a clip to the timeline", nothing,
         [&](Fixture&, StudioViewModel& vm) { vm.addClipToTimeline(second); },
         [&](StudioProject& e, const StudioProject& after) {
             VideoSegment added = fullClipCut(second);
             added.id = after.timeline.segments.last().id;
             e.timeline.segments.append(added);
             dropStaleSubtitle(e);
         }},
        {"trimming a cut", nothing,
         [&](Fixture&, StudioViewModel& vm) { vm.trimSegment(firstCut.id, 1, std::nullopt); },
         [](StudioProject& e, const StudioProject&) {
             e.timeline.segments[0].start = 1;
             dropStaleSubtitle(e);
         }},
        {"moving a cut", nothing,
         [&](Fixture&, StudioViewModel& vm) { vm.moveSegment(firstCut.id, 1); },
         [&](StudioProject& e, const StudioProject&) {
             e.timeline.segments = {secondCut, firstCut};
             dropStaleSubtitle(e);
         }},
        {"removing a cut", nothing,
         [&](Fixture&, StudioViewModel& vm) { vm.removeSegment(secondCut.id); },
         [&](StudioProject& e, const StudioProject&) {
             e.timeline.segments = {firstCut};
             dropStaleSubtitle(e);
         }},
        {"choosing the original sound", withVoiceover,
         [](Fixture&, StudioViewModel& vm) { vm.setAudioMode(AudioMode::original); },
         [](StudioProject& e, const StudioProject&) {
             e.timeline.audio.mode = AudioMode::original;
             dropStaleSubtitle(e);
         }},
        {"choosing another voice source", nothing,
         [](Fixture&, StudioViewModel& vm) { vm.setVoiceSource(QStringLiteral("openai")); },
         [](StudioProject& e, const StudioProject&) {
             e.voiceover.providerID = QStringLiteral("openai");
             e.voiceover.voiceID.clear();
         }},
        {"a voiceover made", [](StudioProject& p) { p.script = QStringLiteral(" Hello. "); },
         [](Fixture&, StudioViewModel& vm) {
             vm.generateVoiceover();
             ASSERT_TRUE(waitForIdle(vm));
         },
         [](StudioProject& e, const StudioProject& after) {
             ASSERT_TRUE(after.voiceover.audioFile);
             EXPECT_NEAR(after.voiceover.duration, 1, 0.05);
             e.voiceover.audioFile = after.voiceover.audioFile;
             e.voiceover.duration = after.voiceover.duration;
             e.voiceover.spokenText = QStringLiteral("Hello.");
             e.voiceover.isSynthetic = true;
             e.timeline.audio.mode = AudioMode::voiceover;
             ASSERT_EQ(after.timeline.captions.size(), 2);
             EXPECT_EQ(after.timeline.captions[1].text, QStringLiteral("Hello."));
             e.timeline.captions[1] = after.timeline.captions[1];
         }},
        {"removing the voiceover", withVoiceover,
         [](Fixture&, StudioViewModel& vm) { vm.removeVoiceover(); },
         [](StudioProject& e, const StudioProject&) {
             e.voiceover.audioFile.reset();
             e.voiceover.duration = 0;
             e.voiceover.spokenText.clear();
             e.timeline.audio.mode = AudioMode::original;
             dropStaleSubtitle(e);
         }},
        {"fitting the video to the voiceover",
         [](StudioProject& p) {
             withVoiceover(p);
             p.voiceover.duration = 7.5;
         },
         [](Fixture&, StudioViewModel& vm) { vm.fitVideoToVoiceover(); },
         [](StudioProject& e, const StudioProject& after) {
             e.timeline.targetDuration = 8;
             EXPECT_FALSE(after.timeline.segments.isEmpty());
             EXPECT_NE(after.timeline.segments, e.timeline.segments);
             e.timeline.segments = after.timeline.segments;
             e.timeline.captions = after.timeline.captions;
         }},
        {"new concepts",
         [](StudioProject& p) {
             p.analysis = analysisSaying(QStringLiteral("A jar."));
             p.selectedConceptID = QStringLiteral("A");
             p.planCache = QMap<QString, CachedEditingPlan>{{QStringLiteral("A"), savedPlan()}};
         },
         [](Fixture& f, StudioViewModel& vm) {
             f.answerWith(conceptsAnswer({"P", "Q", "R"}));
             vm.generateConcepts();
             ASSERT_TRUE(waitForIdle(vm));
         },
         [](StudioProject& e, const StudioProject& after) {
             ASSERT_EQ(after.concepts.size(), 3);
             EXPECT_EQ(after.concepts[0].name, QStringLiteral("P"));
             e.concepts = after.concepts;
             e.selectedConceptID = after.concepts[0].id;
             e.planCache.reset();
             e.estimatedAICostUSD += 0.014; // 1000 in and 500 out at $4 / $20 a million
         }},
        {"an editing plan made",
         [](StudioProject& p) {
             p.analysis = analysisSaying(QStringLiteral("A jar."));
             p.selectedConceptID = QStringLiteral("A");
         },
         [](Fixture& f, StudioViewModel& vm) {
             f.answerWith(R"({"cuts":[{"clip":"clip-1","start":0,"end":4,"purpose":"Hook"}],
                 "overlays":[{"text":"Sulit!","start":0,"end":2}],"notes":""})");
             vm.createVideo();
             ASSERT_TRUE(waitForIdle(vm));
         },
         [&](StudioProject& e, const StudioProject& after) {
             ASSERT_EQ(after.timeline.segments.size(), 1);
             ASSERT_EQ(after.timeline.captions.size(), 1);
             VideoSegment planned = cutOf(first, 0, 4);
             planned.id = after.timeline.segments[0].id;
             planned.purpose = QStringLiteral("Hook");
             e.timeline.segments = {planned};
             EXPECT_EQ(after.timeline.captions[0].text, QStringLiteral("Sulit!"));
             e.timeline.captions = after.timeline.captions;
             e.script = QStringLiteral("A script");
             ASSERT_TRUE(after.planCache && after.planCache->contains(QStringLiteral("A")));
             e.planCache = after.planCache;
             e.estimatedAICostUSD += 0.014;
         }},
    };

    const StudioProject base = project;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        project = base;
        each.arrange(project);
        const auto vm = open(project);
        QSignalSpy changes(vm.get(), &StudioViewModel::projectChanged);

        each.act(*this, *vm);

        EXPECT_EQ(changes.count(), 1);
        StudioProject expected = project;
        each.change(expected, vm->project());
        EXPECT_EQ(vm->project(), expected);
    }
}

TEST_F(OneChangePerActionTest, ActionsWithNothingToDoLeaveTheProjectAlone) {
    const auto vm = open(project);
    QSignalSpy changes(vm.get(), &StudioViewModel::projectChanged);
    const QUuid unknown = QUuid::createUuid();

    vm->setAudioMode(project.timeline.audio.mode);
    vm->setVoiceSource(project.voiceover.providerID);
    vm->useConceptScript(); // no concept is chosen
    vm->trimSegment(unknown, 1, std::nullopt);
    vm->setSegmentFraming(unknown, FramingMode::fit);
    vm->setSegmentCrop(unknown, 0.5, 0);
    vm->setSegmentMuted(unknown, true);

    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(vm->project(), project);
}

} // namespace
} // namespace tavrin
