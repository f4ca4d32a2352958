#include "app/MainWindow.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

TEST(MainWindowTest, IsTitledWithTheProductName) {
    MainWindow window;
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tavrin"));
    EXPECT_TRUE(window.isVisible());
}

} // namespace
} // namespace tavrin
