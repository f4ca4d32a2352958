#include "media/support/MovieFixture.h"
#include "model/InMemoryPreferenceStore.h"
#include "model/PreferenceKey.h"
#include "views/shared/RecordingsChooser.h"

#include <QDir>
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

TEST(RecordingsChooserTest, OpensWhereTheLastRecordingsWereChosenElseInVideos) {
    QTemporaryDir home;
    const QString shoots = home.filePath(QStringLiteral("Shoots/Day 2"));
    const QString videos = home.filePath(QStringLiteral("Videos"));
    ASSERT_TRUE(QDir().mkpath(shoots));
    ASSERT_TRUE(QDir().mkpath(videos));
    const QString gone = home.filePath(QStringLiteral("Unplugged drive"));
    const QString noVideos = home.filePath(QStringLiteral("No Videos"));
    struct Case {
        const char* what;
        std::optional<QString> last;
        QString videos;
        QString opens;
    };
    const Case cases[]{
        {"the last import's folder", shoots, videos, shoots},
        {"nothing imported yet", std::nullopt, videos, videos},
        {"the last folder is gone", gone, videos, videos},
        {"no Videos folder either", gone, noVideos, QDir::homePath()},
    };
    for (const Case& c : cases) {
        InMemoryPreferenceStore preferences;
        if (c.last)
            preferences.setValue(PreferenceKey::importFolderPath, *c.last);
        EXPECT_EQ(recordingsStartFolder(preferences, c.videos), c.opens) << c.what;
    }

    // What the user chose becomes the next panel's folder.
    InMemoryPreferenceStore preferences;
    rememberRecordingsFolder(preferences, {shoots + QStringLiteral("/unboxing.mov"),
                                           shoots + QStringLiteral("/close-up.mov")});
    EXPECT_EQ(preferences.string(PreferenceKey::importFolderPath), shoots);
    EXPECT_EQ(recordingsStartFolder(preferences, videos), shoots);
}

} // namespace
} // namespace tavrin
