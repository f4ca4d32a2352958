#include "media/support/MovieFixture.h"
#include "views/shared/RecordingsChooser.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

TEST(RecordingsChooserTest, OffersMoviesByTheirContentNotOnlyTheirName) {
    QTemporaryDir folder;
    const QString movie = folder.filePath(QStringLiteral("clip.mov"));
    const QString mp4 = folder.filePath(QStringLiteral("clip.mp4"));
    fixtures::writeMovieFixture(movie, {});
    fixtures::writeMovieFixture(mp4, {});
    const QString fake = folder.filePath(QStringLiteral("notes.mp4"));
    QFile text(fake);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("Shot list:\n1. unboxing\n2. close-up\n");
    text.close();

    EXPECT_TRUE(isRecordingFile(movie));
    EXPECT_TRUE(isRecordingFile(mp4));
    EXPECT_FALSE(isRecordingFile(fake));
    EXPECT_FALSE(isRecordingFile(folder.filePath(QStringLiteral("missing.txt"))));
}

} // namespace
} // namespace tavrin
