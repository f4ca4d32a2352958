// The studio screen by keyboard alone: what the space bar and Return press, where Tab goes
// and where the focus lands after an action.
#include "studio/StudioViewModel.h"
#include "studio/support/AIRoadTest.h"
#include "studio/support/TimelineFixtures.h"
#include "views/shared/AlertDialog.h"
#include "views/shared/KeyboardNavigation.h"
#include "views/shared/ProminentButton.h"
#include "views/shared/support/ScrolledIntoView.h"
#include "views/studio/CaptionEditor.h"
#include "views/studio/CaptionsTab.h"
#include "views/studio/ConceptCard.h"
#include "views/studio/GrowingTextField.h"
#include "views/studio/InspectorView.h"
#include "views/studio/SegmentCard.h"
#include "views/studio/StudioView.h"
#include "views/studio/SymbolButton.h"
#include "views/studio/TimelineStrip.h"
#include "views/studio/TransportBar.h"
#include "views/studio/VideoTab.h"
#include "views/studio/VoiceoverTab.h"
#include "views/studio/support/StudioScreenRig.h"

#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tavrin::testing {
namespace {

using Tab = InspectorView::Tab;
using testing::isScrolledIntoView;

// A studio screen on a controller, shown as the active window with the preview ready, with
// the application's keyboard rules.
struct KeyboardFixture {
    explicit KeyboardFixture(StudioProject project) : rig(std::move(project)), view(*rig.studio) {
        QApplication::instance()->installEventFilter(&navigation);
        view.resize(1100, 800);
        view.show();
        QApplication::setActiveWindow(&view);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&view));
        studio().setPreviewReady(true);
    }

    StudioViewModel& studio() { return *rig.studio; }
    InspectorView& inspector() { return *qobject_cast<InspectorView*>(view.inspector()); }
    template <typename Page> Page& showTab(Tab tab) {
        inspector().setTab(tab);
        return *qobject_cast<Page*>(inspector().page(tab));
    }
    QWidget* focused() const { return view.focusWidget(); }
    // Focuses the widget and presses the key on it, as the keyboard would.
    void press(QWidget& widget, Qt::Key key) {
        widget.setFocus(Qt::TabFocusReason);
        QTest::keyClick(&widget, key);
    }

    KeyboardNavigation navigation;
    StudioScreenRig rig;
    StudioView view;
};

// Waits past the pressed look of a button pressed by a shortcut or by Return.
bool settles(QSignalSpy& spy, int count) {
    return StudioTestEnvironment::waitUntil([&] { return spy.count() >= count; }, 2000) &&
           spy.count() == count;
}

// Each widget that Tab stops on inside `root`, in the order Tab visits them.
QList<QWidget*> tabStops(QWidget& root) {
    QList<QWidget*> stops;
    QWidget* next = root.nextInFocusChain();
    for (int guard = 0; next != &root && guard < 10000; ++guard, next = next->nextInFocusChain()) {
        if (root.isAncestorOf(next) && (next->focusPolicy() & Qt::TabFocus) && next->isVisible() &&
            next->isEnabled())
            stops.append(next);
    }
    return stops;
}

StudioProject projectToPress() {
    StudioProject project = projectWithCuts({3, 4});
    project.script = QStringLiteral("A fan that stays quiet at night.");
    project.timeline.captions = {captionOf(CaptionKind::overlay, QStringLiteral("Quiet"), 0, 1)};
    return project;
}

TEST(StudioKeyboardTests, SpacePressesTheFocusedControlAndPlaysOnlyWhereNoneTakesIt) {
    struct Case {
        const char* control;
        std::function<QWidget*(KeyboardFixture&)> find;
        bool plays;
    };
    const Case cases[] = {
        {"Create Video",
         [](KeyboardFixture& s) { return &s.showTab<VideoTab>(Tab::video).createVideoButton(); },
         false},
        {"Analyze Video",
         [](KeyboardFixture& s) { return &s.showTab<VideoTab>(Tab::video).analyzeButton(); },
         false},
        {"Add Text",
         [](KeyboardFixture& s) { return s.showTab<CaptionsTab>(Tab::captions).addTextButton(); },
         false},
        {"Show captions check box",
         [](KeyboardFixture& s) {
             return s.showTab<CaptionsTab>(Tab::captions).showCaptionsSwitch();
         },
         false},
        {"Create Voiceover",
         [](KeyboardFixture& s) { return s.showTab<VoiceoverTab>(Tab::voiceover).createButton(); },
         false},
        {"play button", [](KeyboardFixture& s) { return s.view.transportBar()->playButton(); },
         true},
        {"position slider",
         [](KeyboardFixture& s) { return s.view.transportBar()->positionSlider(); }, true},
        {"a cut of the timeline",
         [](KeyboardFixture& s) { return s.view.timelineStrip()->cards().first(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        KeyboardFixture screen(projectToPress());
        QWidget* control = c.find(screen);
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(control->isEnabled());
        QSignalSpy played(screen.view.transportBar()->playButton(), &QAbstractButton::clicked);
        auto* button = qobject_cast<QAbstractButton*>(control);
        const bool isPlay = control == screen.view.transportBar()->playButton();
        std::optional<QSignalSpy> pressed;
        if (button && !isPlay)
            pressed.emplace(button, &QAbstractButton::clicked);

        screen.press(*control, Qt::Key_Space);

        EXPECT_TRUE(settles(played, c.plays ? 1 : 0));
        if (pressed) {
            EXPECT_EQ(pressed->count(), c.plays ? 0 : 1);
        }
    }
}

TEST(StudioKeyboardTests, ReturnPressesTheFocusedButtonButLeavesACheckBoxAlone) {
    struct Case {
        const char* control;
        std::function<QAbstractButton*(KeyboardFixture&)> find;
        int presses;
    };
    const Case cases[] = {
        {"Create Video",
         [](KeyboardFixture& s) { return &s.showTab<VideoTab>(Tab::video).createVideoButton(); },
         1},
        {"Add Text",
         [](KeyboardFixture& s) { return s.showTab<CaptionsTab>(Tab::captions).addTextButton(); },
         1},
        {"a caption's Show in preview",
         [](KeyboardFixture& s) {
             return s.showTab<CaptionsTab>(Tab::captions).captionEditors().first()->seekButton();
         },
         1},
        {"a cut of the timeline",
         [](KeyboardFixture& s) { return s.view.timelineStrip()->cards().first(); }, 1},
        {"Show captions check box",
         [](KeyboardFixture& s) {
             return s.showTab<CaptionsTab>(Tab::captions).showCaptionsSwitch();
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        KeyboardFixture screen(projectToPress());
        QAbstractButton* button = c.find(screen);
        ASSERT_NE(button, nullptr);
        QSignalSpy pressed(button, &QAbstractButton::clicked);
        screen.press(*button, Qt::Key_Return);
        EXPECT_TRUE(settles(pressed, c.presses));
    }
}

TEST(StudioKeyboardTests, TabLeavesTheScriptForTheVoiceChoices) {
    KeyboardFixture screen(projectToPress());
    auto& tab = screen.showTab<VoiceoverTab>(Tab::voiceover);
    QPlainTextEdit& script = *tab.scriptEditor();
    script.setFocus(Qt::TabFocusReason);
    script.moveCursor(QTextCursor::End);

    QTest::keyClick(&script, Qt::Key_Tab);
    EXPECT_EQ(screen.focused(), tab.sourcePicker());
    EXPECT_EQ(screen.studio().project().script, QStringLiteral("A fan that stays quiet at night."));

    QTest::keyClick(tab.sourcePicker(), Qt::Key_Backtab);
    EXPECT_EQ(screen.focused(), &script);
}

TEST(StudioKeyboardTests, TabIntoTheScrolledInspectorScrollsToTheProductName) {
    KeyboardFixture screen(projectToPress());
    // Short enough that the inspector scrolls its Video tab a long way.
    screen.view.resize(1100, 520);
    auto& tab = screen.showTab<VideoTab>(Tab::video);
    QApplication::processEvents();
    QScrollBar* scroll = screen.inspector().currentScrollArea()->verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 0) << "the inspector scrolls";
    scroll->setValue(scroll->maximum());
    ASSERT_FALSE(isScrolledIntoView(tab.productNameField()));

    screen.press(screen.inspector().tabBar(), Qt::Key_Tab);

    ASSERT_EQ(screen.focused(), &tab.productNameField());
    EXPECT_TRUE(StudioTestEnvironment::waitUntil(
        [&tab] { return isScrolledIntoView(tab.productNameField()); }));
}

TEST(StudioKeyboardTests, NewCutsTakeTheirPlaceInTheTabOrderAtOnce) {
    StudioProject project = projectWithCuts({3, 4});
    project.timeline.segments.clear();
    KeyboardFixture screen(project);

    StudioProject edited = screen.studio().project();
    for (const VideoAsset& clip : edited.assets)
        edited.timeline.segments.append(cutOf(clip, 0, clip.duration));
    screen.studio().setProject(edited);
    QApplication::processEvents();

    const QList<SegmentCard*>& cards = screen.view.timelineStrip()->cards();
    ASSERT_EQ(cards.size(), 2);
    const QList<QWidget*> stops = tabStops(screen.view);
    const qsizetype slider = stops.indexOf(screen.view.transportBar()->positionSlider());
    ASSERT_GE(slider, 0);
    ASSERT_LT(slider + 3, stops.size());
    EXPECT_EQ(stops[slider + 1], cards[0]);
    EXPECT_EQ(stops[slider + 2], cards[1]);
    EXPECT_EQ(stops[slider + 3], &screen.inspector().tabBar()) << "then the inspector";
}

TEST(StudioKeyboardTests, AddTextSelectsTheNewWordsSoTypingReplacesThem) {
    KeyboardFixture screen(projectToPress());
    auto& tab = screen.showTab<CaptionsTab>(Tab::captions);
    screen.press(*tab.addTextButton(), Qt::Key_Space);

    auto* field = qobject_cast<GrowingTextField*>(screen.focused());
    ASSERT_NE(field, nullptr);
    ASSERT_EQ(field->text(), QStringLiteral("New text"));
    QTest::keyClicks(field, QStringLiteral("Fresh"));

    QStringList texts;
    for (const CaptionSegment& caption : screen.studio().project().timeline.captions)
        texts.append(caption.text);
    EXPECT_TRUE(texts.contains(QStringLiteral("Fresh"))) << texts.join(", ").toStdString();
    EXPECT_TRUE(StudioTestEnvironment::waitUntil([field] { return isScrolledIntoView(*field); }));
}

TEST(StudioKeyboardTests, DeletingATextFocusesTheNextOneThenAddText) {
    StudioProject project = projectToPress();
    project.timeline.captions = {captionOf(CaptionKind::overlay, QStringLiteral("One"), 0, 1),
                                 captionOf(CaptionKind::overlay, QStringLiteral("Two"), 1, 2)};
    KeyboardFixture screen(project);
    auto& tab = screen.showTab<CaptionsTab>(Tab::captions);

    screen.press(*tab.captionEditors().first()->deleteButton(), Qt::Key_Space);
    ASSERT_EQ(tab.captionEditors().size(), 1);
    EXPECT_EQ(screen.focused(), tab.captionEditors().first()->textField());

    screen.press(*tab.captionEditors().first()->deleteButton(), Qt::Key_Space);
    EXPECT_EQ(screen.focused(), tab.addTextButton());
}

TEST(StudioKeyboardTests, AMadeVoiceoverTakesTheFocusToItsPlayButtonInView) {
    StudioProject project = projectToPress();
    project.voiceover.providerID = QStringLiteral("system");
    project.voiceover.languageCode = QStringLiteral("en");
    KeyboardFixture screen(project);
    screen.rig.env.speech->voices = {{QStringLiteral("en-us"), QStringLiteral("Ava"),
                                      QStringLiteral("en-us"),
                                      SpeechEngine::VoiceQuality::standard}};
    screen.rig.env.speech->chunks = {FakeSpeechEngine::audio(FakeSpeechEngine::kSampleRate),
                                     FakeSpeechEngine::end()};
    auto& tab = screen.showTab<VoiceoverTab>(Tab::voiceover);

    screen.press(*tab.createButton(), Qt::Key_Space);
    ASSERT_TRUE(StudioTestEnvironment::waitUntil([&] {
        return screen.studio().project().voiceover.audioFile && !screen.studio().activity();
    }));
    EXPECT_EQ(screen.focused(), tab.playButton());
    EXPECT_TRUE(
        StudioTestEnvironment::waitUntil([&] { return isScrolledIntoView(*tab.playButton()); }));
}

// The studio screen of an AI project, short enough that the concepts come below the
// window's edge, shown as the active window.
class AnalyzeByKeyboardTest : public AIRoadTest {
protected:
    void show(StudioViewModel& studio) {
        view = std::make_unique<StudioView>(studio);
        view->resize(1100, 600);
        view->show();
        QApplication::setActiveWindow(view.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    }
    VideoTab& tab() const {
        return *qobject_cast<VideoTab*>(
            qobject_cast<InspectorView*>(view->inspector())->page(Tab::video));
    }
    // Once the job has ended: the focus is in the first of the concepts it made, in view.
    void expectTheFocusOnTheNewConcepts() const {
        ASSERT_FALSE(tab().conceptCards().isEmpty());
        QWidget* focused = view->focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_TRUE(tab().conceptCards().first()->isAncestorOf(focused))
            << focused->metaObject()->className();
        EXPECT_TRUE(
            StudioTestEnvironment::waitUntil([focused] { return isScrolledIntoView(*focused); }));
    }

    std::unique_ptr<StudioView> view;
};

TEST_F(AnalyzeByKeyboardTest, TheConceptsItMadeTakeTheFocusScrolledIntoView) {
    answerWith(conceptsAnswer({"Quiet nights", "Cool desk", "Small room"}));
    const auto studio = open(projectWithRecordings(1));
    show(*studio);

    tab().analyzeButton().setFocus(Qt::TabFocusReason);
    QTest::keyClick(&tab().analyzeButton(), Qt::Key_Space);
    ASSERT_NE(view->confirmationAlert(), nullptr);
    view->confirmationAlert()->accept();
    ASSERT_TRUE(waitForIdle(*studio));

    expectTheFocusOnTheNewConcepts();
}

TEST_F(AnalyzeByKeyboardTest, TheConceptsGenerateConceptsMadeTakeTheFocusScrolledIntoView) {
    answerWith(conceptsAnswer({"Quiet nights", "Cool desk", "Small room"}));
    StudioProject project = projectWithRecordings(1);
    project.analysis = analysisSaying(QStringLiteral("A fan on a desk."));
    const auto studio = open(project);
    show(*studio);
    ASSERT_TRUE(tab().conceptCards().isEmpty());

    QPushButton& generate = tab().generateConceptsButton();
    generate.setFocus(Qt::TabFocusReason);
    QTest::keyClick(&generate, Qt::Key_Space);
    ASSERT_TRUE(waitForIdle(*studio));

    ASSERT_EQ(tab().conceptCards().size(), 3);
    expectTheFocusOnTheNewConcepts();
}

} // namespace
} // namespace tavrin::testing
