#include "media/ffmpeg/VideoSourcePool.h"
#include "media/support/FixtureFolder.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace tavrin {
namespace {

class VideoSourcePoolTest : public ::testing::Test {
protected:
    VideoSourcePoolTest()
        : pool([this](const QString& path) {
              opened << path;
              return std::make_unique<VideoFrameSource>(path, 1);
          }) {}

    QString movie(const QString& name) { return folder.movie(name); }

    fixtures::FixtureFolder folder;
    QStringList opened;
    VideoSourcePool pool;
};

TEST_F(VideoSourcePoolTest, ADecoderGivenBackServesTheNextTakerOfItsFile) {
    const QString first = movie(QStringLiteral("first.mp4"));
    const QString second = movie(QStringLiteral("second.mp4"));

    auto source = pool.take(first);
    source->frameAt(0.2);
    const VideoFrameSource* given = source.get();
    pool.giveBack(first, std::move(source));
    EXPECT_EQ(pool.waitingCount(), 1);

    auto again = pool.take(first);
    EXPECT_EQ(again.get(), given);
    EXPECT_DOUBLE_EQ(again->frameTime(), 6 / 30.0); // where it stood
    EXPECT_EQ(pool.waitingCount(), 0);
    auto other = pool.take(second); // nothing of this file waits: opened anew
    EXPECT_EQ(opened, (QStringList{first, second}));
}

TEST_F(VideoSourcePoolTest, OnlyTheLatestFewWait) {
    QStringList files;
    for (const char* name : {"a.mp4", "b.mp4", "c.mp4"})
        files << movie(QString::fromLatin1(name));
    for (const QString& file : files)
        pool.giveBack(file, pool.take(file));
    EXPECT_EQ(pool.waitingCount(), VideoSourcePool::kMaxWaiting);

    // The longest waiting went; the others are still there.
    opened.clear();
    for (const QString& file : files)
        pool.take(file);
    EXPECT_EQ(opened, (QStringList{files[0]}));
}

} // namespace
} // namespace tavrin
