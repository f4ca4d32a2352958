#include "views/shared/AbbreviatedPath.h"

#include <QDir>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

TEST(AbbreviatedPathTests, HomeFolderIsWrittenAsTilde) {
    const QString home = QDir::homePath();
    ASSERT_NE(home, QStringLiteral("/"));
    const std::pair<QString, QString> cases[] = {
        {home, "~"},
        {home + "/", "~"},
        {home + "/Videos/Tavrin", "~/Videos/Tavrin"},
        {home + "other/Videos", home + "other/Videos"},
        {"/srv/projects", "/srv/projects"},
    };
    for (const auto& [path, shown] : cases)
        EXPECT_EQ(abbreviatedPath(path), shown) << path.toStdString();
}

} // namespace
} // namespace tavrin
