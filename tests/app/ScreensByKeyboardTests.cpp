// The application's screens by keyboard alone, with the rules the application object sets
// for every window: Return presses the focused button, and Tab into a scrolled column shows
// what it stops on.
#include "app/MainWindow.h"
#include "app/MainWindowView.h"
#include "app/TavrinApp.h"
#include "studio/AppState.h"
#include "views/library/ProjectRow.h"
#include "views/library/ProjectsView.h"
#include "views/library/support/LibraryRig.h"
#include "views/settings/SettingsTab.h"
#include "views/settings/SettingsWindow.h"
#include "views/shared/DisclosureGroup.h"
#include "views/shared/SidebarButton.h"
#include "views/shared/support/ScrolledIntoView.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace tavrin {
namespace {

using testing::isScrolledIntoView;
using testing::LibraryRig;
using testing::StudioTestEnvironment;

// Builds the whole application object, not just its window, so that the rules it sets for every
// window hold here. The constructor waits until the window is active and the saved project's row
// has appeared, since the tests start from that focus and that row.
class ScreensByKeyboardTest : public ::testing::Test {
protected:
    ScreensByKeyboardTest() {
        tavrin = std::make_unique<TavrinApp>(env.services());
        AppState& app = tavrin->app();
        // Saved straight to the store, so the application has to reload before its row can appear.
        app.store().save(LibraryRig::makeProject(QStringLiteral("Fan review")));
        app.reloadProjects();
        activate(window());
        EXPECT_TRUE(StudioTestEnvironment::waitUntil([this] { return !rows().isEmpty(); }));
    }

    MainWindow& window() { return tavrin->mainWindow(); }
    MainWindowView& view() { return *window().view(); }
    QList<ProjectRow*> rows() { return view().projectsView()->rows(); }

    static void activate(QWidget& window) {
        window.show();
        // QApplication::focusWidget() answers for the active window, so the tests cannot ask where
        // the focus is before this one is active.
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // Focuses the control as Tab would and presses the key on it.
    static void press(QWidget& control, Qt::Key key) {
        // The key is sent to the control itself whether or not it has focus, so focus is set
        // first, with Tab as the reason for any handler that looks at it.
        control.setFocus(Qt::TabFocusReason);
        QTest::keyClick(&control, key);
    }

    SettingsWindow& settingsOn(SettingsTab tab) {
        window().openSettingsWindow();
        auto* settings = window().findChild<SettingsWindow*>();
        EXPECT_NE(settings, nullptr);
        activate(*settings);
        settings->sidebarButton(tab)->click();
        // The page is laid out, and its column knows how far it scrolls.
        QApplication::processEvents();
        return *settings;
    }

    // Declared first so that it outlives the application object built on its services.
    StudioTestEnvironment env;
    std::unique_ptr<TavrinApp> tavrin;
};

TEST_F(ScreensByKeyboardTest, ReturnPressesNewProjectOpenProjectAndTestConnection) {
    // No Tab is pressed first: New Project must have the focus as soon as the window is active.
    auto* newProject = qobject_cast<QPushButton*>(QApplication::focusWidget());
    ASSERT_NE(newProject, nullptr);
    ASSERT_EQ(newProject->text(), QStringLiteral("New Project"));
    QTest::keyClick(newProject, Qt::Key_Return);
    EXPECT_TRUE(StudioTestEnvironment::waitUntil([this] { return view().showNewProject(); }));
    view().setShowNewProject(false);

    activate(window());
    press(*rows().first()->openButton(), Qt::Key_Return);
    EXPECT_TRUE(
        StudioTestEnvironment::waitUntil([this] { return tavrin->app().studio() != nullptr; }));

    SettingsWindow& settings = settingsOn(SettingsTab::aiProviders);
    QLineEdit* keyField = nullptr;
    for (QLineEdit* field : settings.findChildren<QLineEdit*>()) {
        if (field->echoMode() == QLineEdit::Password)
            keyField = field;
    }
    ASSERT_NE(keyField, nullptr);
    keyField->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(keyField, QStringLiteral("sk-typed"));
    QPushButton* test = nullptr;
    for (QPushButton* button : settings.findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("Test Connection"))
            test = button;
    }
    ASSERT_NE(test, nullptr);
    ASSERT_TRUE(test->isEnabled());
    // The answer is set up before the press, so the request the button sends finds it waiting.
    env.http->reply(QStringLiteral("models"), 200, R"({"data":[{"id":"gpt-a","created":1}]})");
    press(*test, Qt::Key_Return);
    // Exactly one request shows that Return pressed the button. The reply may still be on its way,
    // so the workers are settled before the fixture goes.
    EXPECT_TRUE(
        StudioTestEnvironment::waitUntil([this] { return env.http->requests().size() == 1; }));
    StudioTestEnvironment::settleWorkers();
}

TEST_F(ScreensByKeyboardTest, TabIntoTheSettingsColumnScrollsToWhereItStops) {
    SettingsWindow& settings = settingsOn(SettingsTab::aiProviders);
    // At its smallest size the window leaves the page taller than its column, which the check
    // below confirms; a page that fits would show its controls without any scrolling.
    settings.resize(SettingsWindow::kMinimumSize);
    QApplication::processEvents();
    QScrollBar* scroll = settings.findChild<QScrollArea*>()->verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 0) << "the page scrolls";

    // From the sidebar's last row into a page scrolled to its end: the page's first control.
    scroll->setValue(scroll->maximum());
    press(*settings.sidebarButton(allSettingsTabs().last()), Qt::Key_Tab);
    auto* provider = qobject_cast<QComboBox*>(QApplication::focusWidget());
    ASSERT_NE(provider, nullptr);
    EXPECT_EQ(provider->accessibleName(), QStringLiteral("Provider"));
    // Waits because the scroll may come after the focus has moved.
    EXPECT_TRUE(
        StudioTestEnvironment::waitUntil([provider] { return isScrolledIntoView(*provider); }));

    // Back from the sidebar's first row into a page scrolled to its start: its last control.
    scroll->setValue(0);
    // The step back from the first row goes round to the end of the window's tab order. The
    // disclosure's toggle must be last there, so a control added after it changes what this
    // expects.
    press(*settings.sidebarButton(SettingsTab::general), Qt::Key_Backtab);
    auto* speechModels = settings.findChild<DisclosureGroup*>();
    ASSERT_NE(speechModels, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), speechModels->toggle());
    EXPECT_TRUE(StudioTestEnvironment::waitUntil(
        [speechModels] { return isScrolledIntoView(*speechModels->toggle()); }));
}

} // namespace
} // namespace tavrin
