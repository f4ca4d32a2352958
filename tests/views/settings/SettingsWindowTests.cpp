#include "views/settings/SettingsWindow.h"

#include "model/PreferenceKey.h"
#include "studio/support/StudioTestEnvironment.h"
#include "views/settings/AIProvidersSettingsPage.h"
#include "views/settings/AppSettingsContext.h"
#include "views/settings/ExportSettingsPage.h"
#include "views/settings/GeneralSettingsPage.h"
#include "views/settings/VoiceCaptionsSettingsPage.h"
#include "views/settings/support/SettingsRig.h"
#include "views/shared/SidebarButton.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using testing::SettingsRig;

TEST(SettingsTabTests, TabsAreTheFourTitlesInSidebarOrder) {
    QStringList titles;
    for (const SettingsTab tab : allSettingsTabs())
        titles.append(settingsTabTitle(tab));
    EXPECT_EQ(titles, (QStringList{"General", "AI Providers", "Voice & Captions", "Export"}));

    for (const SettingsTab tab : allSettingsTabs())
        EXPECT_EQ(settingsTabFromTitle(settingsTabTitle(tab)), tab);
    for (const char* other : {"general", "Voice &amp; Captions", "", "Settings"})
        EXPECT_FALSE(settingsTabFromTitle(QString::fromUtf8(other))) << other;
}

class SettingsWindowTest : public ::testing::Test {
protected:
    SettingsRig rig;
    SettingsWindow window{rig.context()};
};

TEST_F(SettingsWindowTest, OpensOnGeneralWithItsRowSelected) {
    EXPECT_EQ(window.tab(), SettingsTab::general);
    EXPECT_EQ(window.title(), QStringLiteral("General"));
    EXPECT_NE(qobject_cast<GeneralSettingsPage*>(window.page()), nullptr);
    for (const SettingsTab tab : allSettingsTabs())
        EXPECT_EQ(window.sidebarButton(tab)->isSelected(), tab == SettingsTab::general);
    EXPECT_EQ(window.minimumSize(), QSize(740, 620));
    EXPECT_EQ(window.sizeHint(), QSize(740, 690));
}

TEST_F(SettingsWindowTest, ChoosingARowShowsItsTitleAndPage) {
    const auto pageIs = [this](SettingsTab tab) {
        QWidget* page = window.page();
        switch (tab) {
        case SettingsTab::general:
            return qobject_cast<GeneralSettingsPage*>(page) != nullptr;
        case SettingsTab::aiProviders:
            return qobject_cast<AIProvidersSettingsPage*>(page) != nullptr;
        case SettingsTab::voiceCaptions:
            return qobject_cast<VoiceCaptionsSettingsPage*>(page) != nullptr;
        case SettingsTab::exportVideo:
            return qobject_cast<ExportSettingsPage*>(page) != nullptr;
        }
        return false;
    };
    for (const SettingsTab tab : {SettingsTab::exportVideo, SettingsTab::aiProviders,
                                  SettingsTab::voiceCaptions, SettingsTab::general}) {
        window.sidebarButton(tab)->click();
        EXPECT_EQ(window.tab(), tab);
        EXPECT_EQ(window.title(), window.sidebarButton(tab)->text());
        EXPECT_TRUE(pageIs(tab)) << settingsTabTitle(tab).toStdString();
        for (const SettingsTab other : allSettingsTabs())
            EXPECT_EQ(window.sidebarButton(other)->isSelected(), other == tab);
    }
}

TEST_F(SettingsWindowTest, SwitchingTabsRebuildsThePageButKeepsTheTypedKeyInMemoryOnly) {
    const auto aiPage = [this] {
        window.sidebarButton(SettingsTab::aiProviders)->click();
        return qobject_cast<AIProvidersSettingsPage*>(window.page());
    };
    const auto typeKey = [](AIProvidersSettingsPage& page, const QString& text) {
        auto* field = page.findChild<QLineEdit*>();
        field->setFocus();
        field->selectAll();
        field->insert(text);
    };
    QStringList writtenKeys;
    QObject::connect(rig.preferences.get(), &PreferenceStore::changed,
                     [&writtenKeys](const QString& key) { writtenKeys.append(key); });
    window.show();
    AIProvidersSettingsPage* first = aiPage();
    ASSERT_NE(first, nullptr);
    QPointer<QWidget> firstPage = first;
    typeKey(*first, QStringLiteral("sk-typed"));

    window.sidebarButton(SettingsTab::general)->click();
    AIProvidersSettingsPage* page = aiPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(firstPage.isNull());
    EXPECT_EQ(page->setup().keyInput(), QStringLiteral("sk-typed"));
    EXPECT_EQ(page->findChild<QLineEdit*>()->text(), QStringLiteral("sk-typed"));
    EXPECT_FALSE(rig.secrets->read(QStringLiteral("api-key.openai"))) << "never saved by itself";
    for (const QString& key : writtenKeys)
        EXPECT_FALSE(rig.preferences->value(key).value_or(QVariant()).toString().contains("sk-"))
            << key.toStdString();

    // Another provider starts empty; its key is not the one typed for OpenAI.
    rig.preferences->setValue(PreferenceKey::aiProviderID, QStringLiteral("anthropic"));
    window.sidebarButton(SettingsTab::general)->click();
    EXPECT_TRUE(aiPage()->setup().keyInput().isEmpty());

    // Saved, the key is no longer kept as typed text.
    rig.preferences->setValue(PreferenceKey::aiProviderID, QStringLiteral("openai"));
    typeKey(*aiPage(), QStringLiteral("sk-saved"));
    qobject_cast<AIProvidersSettingsPage*>(window.page())->setup().saveKey();
    // The keyring is written on a worker; the page hears of it on the main thread.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    window.sidebarButton(SettingsTab::general)->click();
    EXPECT_TRUE(aiPage()->setup().keyInput().isEmpty());

    // Closed and opened again, nothing typed comes back.
    typeKey(*aiPage(), QStringLiteral("sk-typed-again"));
    window.sidebarButton(SettingsTab::general)->click();
    window.hide();
    window.show();
    EXPECT_TRUE(aiPage()->setup().keyInput().isEmpty());
}

TEST(SettingsWindowPageLifeTest, TheShownTabAndARestoredWindowKeepTheTypedKeyAndARunningTest) {
    SettingsRig rig;
    rig.http->block(QStringLiteral("models"));
    auto window = std::make_unique<SettingsWindow>(rig.context());
    window->show();
    window->sidebarButton(SettingsTab::aiProviders)->click();
    const QPointer<QWidget> shownPage = window->page();
    auto* page = qobject_cast<AIProvidersSettingsPage*>(window->page());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(testing::waitUntil([&] { return page->isVisible(); }));
    auto* key = page->findChild<QLineEdit*>();
    key->setFocus();
    key->insert(QStringLiteral("sk-typed"));
    page->setup().testConnection();
    ASSERT_TRUE(rig.http->waitForRequests(1, std::chrono::seconds(10)));
    const auto keepsWhatWasTyped = [&](const char* after) {
        EXPECT_EQ(window->page(), shownPage) << after;
        if (shownPage.isNull())
            return;
        EXPECT_EQ(page->setup().keyInput(), QStringLiteral("sk-typed")) << after;
        EXPECT_EQ(key->text(), QStringLiteral("sk-typed")) << after;
        EXPECT_EQ(page->setup().state().kind, ConnectionState::Kind::testing) << after;
    };

    window->sidebarButton(SettingsTab::aiProviders)->click();
    keepsWhatWasTyped("choosing the tab already shown");
    ASSERT_FALSE(shownPage.isNull());

    window->showMinimized();
    QCoreApplication::processEvents();
    window->showNormal();
    QCoreApplication::processEvents();
    keepsWhatWasTyped("restoring the window from minimised");

    // Closed and opened again, the page starts over from what is stored.
    window->hide();
    window->show();
    EXPECT_EQ(page->setup().keyInput(), QString());
    EXPECT_NE(page->setup().state().kind, ConnectionState::Kind::testing);

    window.reset();
    QThreadPool::globalInstance()->waitForDone();
}

TEST_F(SettingsWindowTest, AShortPageStaysAtTheTopAndATallOneScrolls) {
    window.resize(740, 1400);
    window.show();
    auto* scroller = window.findChild<QScrollArea*>();
    ASSERT_NE(scroller, nullptr);
    EXPECT_TRUE(testing::waitUntil([&] { return window.page()->isVisible(); }));
    EXPECT_EQ(window.page()->mapTo(scroller->widget(), QPoint(0, 0)).y(), 0);

    window.resize(740, 620);
    window.sidebarButton(SettingsTab::aiProviders)->click();
    EXPECT_TRUE(testing::waitUntil([&] { return scroller->verticalScrollBar()->maximum() > 0; }));
    // The title lies outside the scrolling column, so it stays where it is.
    QList<QLabel*> titles;
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (label->text() == QStringLiteral("AI Providers"))
            titles.append(label);
    }
    ASSERT_EQ(titles.size(), 1);
    EXPECT_FALSE(scroller->isAncestorOf(titles.first()));
}

TEST(SettingsWindowOnTheApplicationTests, PagesUseTheApplicationsPreferencesAndKeyring) {
    testing::StudioTestEnvironment environment;
    std::unique_ptr<AppState> app = environment.makeAppState();
    environment.preferences->setValue(PreferenceKey::workspacePath,
                                      environment.home.filePath(QStringLiteral("Elsewhere")));
    SettingsWindow window(appSettingsContext(*app));
    EXPECT_TRUE(
        testing::isShown(testing::buttonTitled(*window.page(), QStringLiteral("Use Default"))));

    window.sidebarButton(SettingsTab::exportVideo)->click();
    testing::chooseIn(*window.page(), QStringLiteral("Default quality"),
                      QStringLiteral("Standard (smaller file)"));
    EXPECT_EQ(environment.preferences->string(PreferenceKey::exportQuality),
              QStringLiteral("standard"));

    window.sidebarButton(SettingsTab::aiProviders)->click();
    auto* page = qobject_cast<AIProvidersSettingsPage*>(window.page());
    ASSERT_NE(page, nullptr);
    page->setup().setKeyInput(QStringLiteral("sk-from-settings"));
    page->setup().saveKey();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(environment.secrets->read(QStringLiteral("api-key.openai")),
              QStringLiteral("sk-from-settings"));
    EXPECT_TRUE(app->providers().apiKeyForProvider(QStringLiteral("openai")));
}

} // namespace
} // namespace tavrin
