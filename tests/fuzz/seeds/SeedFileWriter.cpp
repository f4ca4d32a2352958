// Writes the fuzz targets' binary seeds into the folder given: tiny recordings in the
// containers and codecs we accept, among them the display matrix that once overflowed an
// integer cast, and a file bookmark. They come from our own FFmpeg wrapper at build time
// rather than being committed.

#include "media/support/MovieBoxes.h"
#include "media/support/MovieFixture.h"
#include "storage/FileBookmark.h"

#include <QDir>
#include <QFile>

#include <array>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <stdexcept>

using namespace tavrin;
using fixtures::MovieFixtureOptions;

namespace {

// Few frames keep every seed, and so every run of the probe, small.
MovieFixtureOptions tiny() {
    MovieFixtureOptions options;
    options.frameRate = 10;
    return options;
}

MovieFixtureOptions withSound(MovieFixtureOptions options) {
    options.audio = true;
    options.sampleRate = 8000;
    return options;
}

MovieFixtureOptions soundOnly(bool coverArt) {
    MovieFixtureOptions options = withSound(tiny());
    options.video = false;
    options.duration = 0.2;
    options.coverArt = coverArt;
    return options;
}

MovieFixtureOptions encodedWith(const QByteArray& encoder, int width, int height) {
    MovieFixtureOptions options = tiny();
    options.videoEncoder = encoder;
    options.width = width;
    options.height = height;
    return options;
}

MovieFixtureOptions quarterTurn() {
    MovieFixtureOptions options = tiny();
    options.clockwiseRotation = 90;
    return options;
}

// A display matrix that shears the widest stored picture far past any integer width.
void overflowDisplayMatrix(const QString& path) {
    constexpr std::uint32_t kOne = 0x10000;
    constexpr std::uint32_t kW = 0x40000000;
    constexpr std::uint32_t kHuge = 0x7FFFFFFF;
    fixtures::setTrackMatrix(path, {kHuge, 0, 0, kHuge, kOne, 0, 0, 0, kW});
    fixtures::setSampleEntrySize(path, 0xFFFF, 0xFFFF);
}

void writeBookmark(const QString& recording, const QString& path) {
    QFile file(path);
    const std::optional<QByteArray> bookmark = FileBookmark::make(recording);
    if (!bookmark || !file.open(QIODevice::WriteOnly) || file.write(*bookmark) != bookmark->size())
        throw std::runtime_error("cannot write the bookmark seed");
}

void writeSeeds(const QDir& folder) {
    const QDir media(folder.filePath(QStringLiteral("media-probe")));
    const QDir text(folder.filePath(QStringLiteral("text-rules")));
    if (!media.mkpath(QStringLiteral(".")) || !text.mkpath(QStringLiteral(".")))
        throw std::runtime_error("cannot make the seed folders");

    const QString withSoundPath = media.filePath(QStringLiteral("h264-with-sound.mp4"));
    fixtures::writeMovieFixture(withSoundPath, withSound(tiny()));
    fixtures::writeMovieFixture(media.filePath(QStringLiteral("quarter-turn.mov")), quarterTurn());
    fixtures::writeMovieFixture(media.filePath(QStringLiteral("h263.3gp")),
                                encodedWith("h263", 128, 96));
    fixtures::writeMovieFixture(media.filePath(QStringLiteral("mpeg4.mp4")),
                                encodedWith("mpeg4", 160, 90));
    fixtures::writeMovieFixture(media.filePath(QStringLiteral("music-with-cover.m4a")),
                                soundOnly(true));
    fixtures::writeMovieFixture(media.filePath(QStringLiteral("tone.wav")), soundOnly(false));
    const QString overflowing = media.filePath(QStringLiteral("overflowing-display-matrix.mp4"));
    fixtures::writeMovieFixture(overflowing, tiny());
    overflowDisplayMatrix(overflowing);

    writeBookmark(withSoundPath, text.filePath(QStringLiteral("bookmark.bin")));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    try {
        writeSeeds(QDir(QString::fromLocal8Bit(argv[1])));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
    return 0;
}
