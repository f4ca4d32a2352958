// Where the main and settings windows open again, on a desk of two screens side by side: a
// monitor, and at its right a laptop's smaller screen.
#include "app/MainWindow.h"
#include "model/PreferenceKey.h"
#include "model/support/QtPrinters.h"
#include "views/library/support/LibraryRig.h"
#include "views/settings/SettingsWindow.h"

#include <QApplication>
#include <QMargins>
#include <QRect>
#include <QScreen>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

// The screens are the platform's, read when the test's application object is made, after
// this.
[[maybe_unused]] const bool kTwoScreens = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" TAVRIN_TEST_FIXTURES "/two-screens.json");
    return true;
}();

using testing::LibraryRig;

SettingsWindow* settingsOf(MainWindow& window) {
    window.openSettingsWindow();
    return window.findChild<SettingsWindow*>();
}

// Runs the application once with its windows at these places, then closes it.
void closeAt(LibraryRig& rig, const QRect& mainPlace, const QRect& settingsPlace) {
    MainWindow window(*rig.app);
    window.show();
    window.setGeometry(mainPlace);
    SettingsWindow* settings = settingsOf(window);
    ASSERT_NE(settings, nullptr);
    settings->setGeometry(settingsPlace);
    QApplication::processEvents();
    settings->close();
    window.close();
}

TEST(WindowGeometryTest, MainAndSettingsWindowsOpenWhereTheyWereClosedLastRun) {
    LibraryRig rig;
    const QRect mainPlace(140, 90, 1250, 820);
    const QRect settingsPlace(300, 160, 800, 700);
    closeAt(rig, mainPlace, settingsPlace);
    EXPECT_TRUE(rig.app->preferences().value(PreferenceKey::mainWindowGeometry));
    EXPECT_TRUE(rig.app->preferences().value(PreferenceKey::settingsWindowGeometry));

    MainWindow next(*rig.app);
    next.show();
    EXPECT_EQ(next.geometry(), mainPlace);
    SettingsWindow* settings = settingsOf(next);
    EXPECT_EQ(settings->geometry(), settingsPlace);
}

// The frame a window has on screen; the platform draws one of 2 pixels all round, as a
// window manager draws a title bar and borders.
QRect frameOf(QWidget& window) {
    const QRect frame = window.frameGeometry();
    EXPECT_EQ(window.geometry(), frame.marginsRemoved(QMargins(2, 2, 2, 2)));
    return frame;
}

TEST(WindowGeometryTest, WindowsKeptPastTheEdgesOfTheirScreenOpenInsideIt) {
    ASSERT_EQ(QApplication::screens().size(), 2);
    QScreen* laptop = QApplication::screenAt(QPoint(1920, 0));
    ASSERT_NE(laptop, nullptr);
    ASSERT_EQ(laptop->availableGeometry(), QRect(1920, 0, 1280, 800));
    struct Case {
        const char* what;
        QRect mainKept, mainFrame;
        QRect settingsKept, settingsFrame;
    };
    const Case cases[] = {
        {"kept larger than the screen, as on a 1600 x 1000 one: shrunk to it",
         {1960, 30, 1600, 1000},
         {1920, 0, 1280, 800},
         {2220, 200, 800, 995},
         {2218, 0, 804, 800}},
        {"kept past its right and bottom edges: moved inside, on the same screen",
         {2520, 40, 1000, 700},
         {2196, 38, 1004, 704},
         {2700, 300, 800, 700},
         {2396, 96, 804, 704}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LibraryRig rig;
        closeAt(rig, c.mainKept, c.settingsKept);

        MainWindow next(*rig.app);
        next.show();
        SettingsWindow* settings = settingsOf(next);
        ASSERT_NE(settings, nullptr);
        QApplication::processEvents();
        EXPECT_EQ(frameOf(next), c.mainFrame);
        EXPECT_EQ(frameOf(*settings), c.settingsFrame);
    }
}

} // namespace
} // namespace tavrin
