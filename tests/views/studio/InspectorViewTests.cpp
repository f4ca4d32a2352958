#include "views/studio/InspectorView.h"

#include "media/playback/PreviewPlayer.h"
#include "studio/StudioViewModel.h"
#include "studio/support/StudioTestEnvironment.h"
#include "views/studio/VideoTab.h"

#include <QLabel>
#include <QScrollArea>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

TEST(InspectorViewTests, TabsAreNamedByTheirTitlesOnly) {
    EXPECT_EQ(InspectorView::allTabs(),
              (QList<InspectorView::Tab>{InspectorView::Tab::video, InspectorView::Tab::captions,
                                         InspectorView::Tab::voiceover}));
    const struct {
        QString title;
        std::optional<InspectorView::Tab> tab;
    } cases[]{
        {QStringLiteral("Video"), InspectorView::Tab::video},
        {QStringLiteral("Captions"), InspectorView::Tab::captions},
        {QStringLiteral("Voiceover"), InspectorView::Tab::voiceover},
        {QStringLiteral("video"), std::nullopt},
        {QStringLiteral("Voice"), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const auto& [title, tab] : cases)
        EXPECT_EQ(InspectorView::tabFromTitle(title), tab) << title.toStdString();
}

TEST(InspectorViewTests, OpensOnVideoAndShowsTheChosenTabsPage) {
    testing::StudioTestEnvironment env;
    StudioViewModel studio(StudioProject(QStringLiteral("Lamp"), {}), env.studioServices(),
                           env.services().makePlayer());
    InspectorView inspector(studio);
    auto* captions = new QLabel(QStringLiteral("captions page"));
    inspector.setCaptionsTab(captions);
    inspector.resize(318, 700);
    inspector.show();

    QTabBar& bar = inspector.tabBar();
    ASSERT_EQ(bar.count(), 3);
    EXPECT_EQ(bar.tabText(0), QStringLiteral("Video"));
    EXPECT_EQ(bar.tabText(1), QStringLiteral("Captions"));
    EXPECT_EQ(bar.tabText(2), QStringLiteral("Voiceover"));
    EXPECT_EQ(inspector.tab(), InspectorView::Tab::video);
    EXPECT_TRUE(inspector.videoTab().isVisible());

    int changes = 0;
    QObject::connect(&inspector, &InspectorView::tabChanged, [&] { ++changes; });
    QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.tabRect(1).center());
    EXPECT_EQ(inspector.tab(), InspectorView::Tab::captions);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(inspector.page(InspectorView::Tab::captions), captions);
    EXPECT_TRUE(captions->isVisible());
    EXPECT_FALSE(inspector.videoTab().isVisible());
    EXPECT_TRUE(inspector.currentScrollArea()->isAncestorOf(captions));

    inspector.setTab(InspectorView::Tab::video);
    EXPECT_EQ(bar.currentIndex(), 0);
    EXPECT_TRUE(inspector.videoTab().isVisible());
    EXPECT_FALSE(captions->isVisible());
    EXPECT_EQ(changes, 2);
}

} // namespace
} // namespace tavrin
