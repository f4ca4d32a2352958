/*
 * Writes a small movie into a temporary folder, loads it with loadSource and compares the measured
 * values with the options it was made from.
 */
#include "media/MediaError.h"
#include "media/MediaSource.h"
#include "media/support/MovieFixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace tavrin {
namespace {

using fixtures::MovieFixtureOptions;
using fixtures::writeMovieFixture;

class MediaSourceTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QString movie(const QString& name, const MovieFixtureOptions& options) const {
        writeMovieFixture(path(name), options);
        return path(name);
    }
    // GoogleTest builds a new fixture for each test, so each has its own folder, removed when the
    // fixture is destroyed.
    QTemporaryDir dir;
};

TEST_F(MediaSourceTest, MeasuresAPlainMovie) {
    MovieFixtureOptions options;
    options.width = 160;
    options.height = 90;
    options.duration = 0.5;
    options.audio = true;
    const MediaSource source = loadSource(movie("plain.mp4", options));
    // Stops the test here if there is no video, since the lines below dereference it.
    ASSERT_TRUE(source.video.has_value());
    EXPECT_DOUBLE_EQ(source.duration, 0.5);
    EXPECT_EQ(source.video->uprightSize(), QSize(160, 90));
    EXPECT_DOUBLE_EQ(source.video->nominalFrameRate, 30.0);
    EXPECT_TRUE(source.hasAudio);
}

} // namespace
} // namespace tavrin
