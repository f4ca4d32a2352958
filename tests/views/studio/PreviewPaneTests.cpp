#include "media/playback/PreviewPlayer.h"
#include "studio/StudioViewModel.h"
#include "studio/support/GeneratedClips.h"
#include "views/shared/ToneLabel.h"
#include "views/studio/PreviewCanvas.h"
#include "views/studio/PreviewPane.h"
#include "views/studio/PreviewPlaceholder.h"
#include "views/studio/StudioView.h"
#include "views/studio/SymbolButton.h"
#include "views/studio/TransportBar.h"
#include "views/studio/support/StudioScreenRig.h"

#include <QApplication>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace tavrin::testing {
namespace {

struct PaneFixture {
    explicit PaneFixture(StudioProject project) : rig(std::move(project)), view(*rig.studio) {
        view.resize(1000, 800);
        view.show();
    }

    StudioViewModel& studio() { return *rig.studio; }
    PreviewPane& pane() { return *view.previewPane(); }
    TransportBar& transport() { return *view.transportBar(); }

    StudioScreenRig rig;
    StudioView view;
};

QColor canvasCentre(PreviewPane& pane) {
    PreviewCanvas& canvas = *pane.canvas();
    return canvas.grab().toImage().pixelColor(canvas.canvasRect().center().toPoint());
}

TEST(PreviewPaneTests, PlaceholderSaysWhyThereIsNothingToPlay) {
    using State = PreviewPlaceholder::State;
    struct Case {
        QList<double> clips;
        bool keepCuts;
        std::optional<QString> error;
        State state;
        const char* symbol;
        QString text;
    };
    const QString failure = QStringLiteral("The preview could not be built.");
    const Case cases[] = {
        {{},
         false,
         std::nullopt,
         State::noClips,
         "video.badge.plus",
         QStringLiteral("Import a video to begin")},
        {{4},
         false,
         std::nullopt,
         State::noCuts,
         "scissors",
         QStringLiteral("Add a clip to the timeline, or choose Create Video.")},
        {{4}, true, std::nullopt, State::preparing, "", QStringLiteral("Preparing preview")},
        {{4}, true, failure, State::failed, "exclamationmark.triangle", failure},
    };
    for (const Case& c : cases) {
        StudioProject project = projectWithCuts(c.clips);
        if (!c.keepCuts)
            project.timeline.segments.clear();
        PaneFixture fixture(project);
        fixture.studio().setPreviewError(c.error);
        fixture.studio().setPreviewReady(false);
        const PreviewPlaceholder& placeholder = *fixture.pane().placeholder();
        EXPECT_TRUE(placeholder.isVisible()) << c.text.toStdString();
        EXPECT_EQ(placeholder.state(), c.state) << c.text.toStdString();
        EXPECT_EQ(placeholder.symbol(), QLatin1String(c.symbol)) << c.text.toStdString();
        EXPECT_EQ(placeholder.text(), c.text);
    }
}

TEST(PreviewPaneTests, ShowsThePlayersPictureOnlyWhileThePreviewIsReady) {
    PaneFixture fixture(projectWithCuts({4}));
    fixture.studio().setPreviewError(std::nullopt);
    fixture.studio().setPreviewReady(false);
    QImage picture(540, 960, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(200, 40, 40));

    emit fixture.studio().player().frameChanged(picture);
    EXPECT_TRUE(fixture.pane().placeholder()->isVisible());
    EXPECT_EQ(canvasCentre(fixture.pane()), QColor(Qt::black));

    fixture.studio().setPreviewReady(true);
    EXPECT_FALSE(fixture.pane().placeholder()->isVisible());
    emit fixture.studio().player().frameChanged(picture);
    EXPECT_EQ(canvasCentre(fixture.pane()), QColor(200, 40, 40));

    fixture.studio().setPreviewReady(false);
    EXPECT_EQ(canvasCentre(fixture.pane()), QColor(Qt::black)) << "the old picture goes";
}

TEST(PreviewPaneTests, NeverShorterThanItsMinimum) {
    PaneFixture fixture(projectWithCuts({4}));
    fixture.view.resize(1000, 200);
    EXPECT_GE(fixture.pane().canvas()->height(), PreviewPane::kMinimumHeight);
}

TEST(TransportBarTests, ControlsWorkOnlyWhileThePreviewIsReady) {
    PaneFixture fixture(emptyProject());
    TransportBar& transport = fixture.transport();
    fixture.studio().setPreviewReady(false);
    fixture.studio().setPreviewDuration(0);
    EXPECT_FALSE(transport.playButton()->isEnabled());
    EXPECT_FALSE(transport.positionSlider()->isEnabled());
    EXPECT_EQ(transport.positionSlider()->minimum(), 0);
    EXPECT_EQ(transport.positionSlider()->maximum(), TransportBar::kSliderStepsPerSecond / 10)
        << "a tenth of a second while there is nothing to play";

    fixture.studio().setPreviewReady(true);
    EXPECT_TRUE(transport.playButton()->isEnabled());
    EXPECT_TRUE(transport.positionSlider()->isEnabled());
    EXPECT_EQ(transport.positionSlider()->accessibleName(), QStringLiteral("Playback position"));
}

TEST(TransportBarTests, SpaceBarPressesPlayOnlyWhileThePreviewIsReady) {
    PaneFixture fixture(emptyProject());
    QApplication::setActiveWindow(&fixture.view);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fixture.view));
    QToolButton& play = *fixture.transport().playButton();
    for (bool ready : {false, true}) {
        fixture.studio().setPreviewReady(ready);
        QTest::keyClick(&fixture.view, Qt::Key_Space);
        EXPECT_EQ(play.isDown(), ready);
        ASSERT_TRUE(StudioTestEnvironment::waitUntil([&play] { return !play.isDown(); }));
    }
}

TEST(TransportBarTests, PlayButtonFollowsWhetherThePreviewPlays) {
    PaneFixture fixture(emptyProject());
    TransportBar& transport = fixture.transport();
    for (bool playing : {true, false, true}) {
        fixture.studio().setPlaying(playing);
        EXPECT_EQ(transport.playSymbol(),
                  playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"));
        EXPECT_EQ(transport.playButton()->accessibleName(),
                  playing ? QStringLiteral("Pause") : QStringLiteral("Play"));
    }
}

TEST(TransportBarTests, TimeTextAndSliderFollowThePosition) {
    PaneFixture fixture(emptyProject());
    TransportBar& transport = fixture.transport();
    fixture.studio().setPreviewDuration(125);
    fixture.studio().setCurrentTime(65.9);
    EXPECT_EQ(transport.timeLabel()->text(), QStringLiteral("1:05 / 2:05"));
    EXPECT_EQ(transport.positionSlider()->maximum(), 125 * TransportBar::kSliderStepsPerSecond);
    EXPECT_EQ(transport.positionSlider()->value(),
              qRound(65.9 * TransportBar::kSliderStepsPerSecond));
}

TEST(TransportBarTests, MovingTheSliderSeeks) {
    PaneFixture fixture(emptyProject());
    fixture.studio().setPreviewDuration(10);
    fixture.transport().positionSlider()->setValue(
        qRound(4.2 * TransportBar::kSliderStepsPerSecond));
    EXPECT_DOUBLE_EQ(fixture.studio().currentTime(), 4.2);
    EXPECT_EQ(fixture.transport().timeLabel()->text(), QStringLiteral("0:04 / 0:10"));
}

TEST(TransportBarTests, ClickJumpsToTheTimeAndKeysMoveAFrameOrASecond) {
    PaneFixture fixture(emptyProject());
    fixture.studio().setPreviewReady(true);
    fixture.studio().setPreviewDuration(10);
    SeekSlider& slider = *fixture.transport().positionSlider();
    // A click at three quarters of the track, within a handle's width of its time.
    QTest::mouseClick(&slider, Qt::LeftButton, {},
                      QPoint(slider.width() * 3 / 4, slider.height() / 2));
    const double handleSeconds = 10.0 * 24 / slider.width();
    EXPECT_NEAR(fixture.studio().currentTime(), 7.5, handleSeconds);

    struct Case {
        Qt::Key key;
        double moved;
    };
    const double frame = 1.0 / 30;
    const Case cases[] = {
        {Qt::Key_Right, frame}, {Qt::Key_Left, -frame}, {Qt::Key_Up, frame},
        {Qt::Key_Down, -frame}, {Qt::Key_PageUp, 1},    {Qt::Key_PageDown, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.key));
        fixture.studio().setCurrentTime(4);
        QTest::keyClick(&slider, c.key);
        EXPECT_NEAR(fixture.studio().currentTime(), 4 + c.moved, 1e-9);
    }
}

TEST(PreviewPaneTests, PlaysABuiltPreviewOfARealClip) {
    StudioTestEnvironment env;
    StudioProject project(QStringLiteral("Playable"), ProductDetails{});
    fixtures::MovieFixtureOptions green;
    green.duration = 2;
    green.marker = false;
    green.frameColour = [](int) { return QColor(40, 200, 60); };
    const VideoAsset clip =
        addGeneratedClip(project, env.store(), QStringLiteral("clip.mov"), green);
    project.timeline.segments = {cutOf(clip, 0, clip.duration)};
    StudioViewModel studio(project, env.studioServices(), env.services().makePlayer());
    StudioView view(studio);
    view.resize(1000, 800);
    view.show();
    PreviewPane& pane = *view.previewPane();
    EXPECT_EQ(pane.placeholder()->state(), PreviewPlaceholder::State::preparing);

    ASSERT_TRUE(StudioTestEnvironment::waitUntil([&studio] { return studio.isPreviewReady(); }));
    EXPECT_FALSE(pane.placeholder()->isVisible());
    ASSERT_TRUE(StudioTestEnvironment::waitUntil([&pane] {
        const QColor centre = canvasCentre(pane);
        return centre.green() > 150 && centre.red() < 100;
    })) << "the clip's picture shows on the canvas";

    QToolButton& play = *view.transportBar()->playButton();
    ASSERT_TRUE(play.isEnabled());
    clickButton(play);
    EXPECT_TRUE(studio.isPlaying());
    EXPECT_EQ(view.transportBar()->playSymbol(), QStringLiteral("pause.fill"));
    clickButton(play);
    EXPECT_FALSE(studio.isPlaying());
    EXPECT_EQ(play.accessibleName(), QStringLiteral("Play"));
}

} // namespace
} // namespace tavrin::testing
