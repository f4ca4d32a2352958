#include "views/shared/AbbreviatedPath.h"

#include <QDir>
#include <QFontMetricsF>
#include <QTextLayout>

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

// The lines a sentence is broken into at the given width, each without its trailing space.
QStringList wrappedLines(const QString& text, double width) {
    QTextLayout layout(text);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

TEST(AbbreviatedPathTests, InASentenceNoLineEndsAtTheHomeFolder) {
    const QString home = QDir::homePath();
    const QString folder = abbreviatedPathInText(home + "/Videos/Tavrin");
    EXPECT_EQ(QString(folder).remove(QChar(0x2060)), QStringLiteral("~/Videos/Tavrin"));
    const QString sentence = QStringLiteral("It is in the folder ") + folder + '.';
    const QFontMetricsF metrics{QFont()};
    // Narrow enough that the path cannot follow the words before it on their line.
    const double width = metrics.horizontalAdvance(QStringLiteral("It is in the folder ~/ "));
    for (const QString& line : wrappedLines(sentence, width))
        EXPECT_FALSE(line.endsWith(QStringLiteral("~/"))) << line.toStdString();
    EXPECT_EQ(abbreviatedPathInText(QStringLiteral("/srv/projects")),
              QStringLiteral("/srv/projects"));
}

} // namespace
} // namespace tavrin
