/*
 * Turns frame numbers into solid colours and decoded colours back into frame numbers, comparing
 * each channel within a tolerance.
 */
#include "media/support/FixtureColours.h"

#include <cstdlib>

namespace tavrin::fixtures {

namespace {

// Four levels per channel give 64 colours at least 60 apart in some channel.
constexpr int kLevels[] = {40, 100, 160, 220};
constexpr int kLevelCount = 4;

} // namespace

QColor colourOfFrame(int frame) {
    // The index is read as three base-4 digits, red lowest: frame 27 is 3 + 2 * 4 + 1 * 16, which
    // gives (220, 160, 100).
    const int index = frame % (kLevelCount * kLevelCount * kLevelCount);
    return QColor(kLevels[index % kLevelCount], kLevels[(index / kLevelCount) % kLevelCount],
                  kLevels[index / (kLevelCount * kLevelCount)]);
}

bool similarColour(QColor a, QColor b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

int frameIndexOfColour(QColor colour, int frameCount) {
    // The lowest match wins, so beyond 64 frames a repeated colour is reported as its first use:
    // frame 70 comes back as 6.
    for (int frame = 0; frame < frameCount; ++frame) {
        if (similarColour(colour, colourOfFrame(frame)))
            return frame;
    }
    return -1;
}

QColor centreColour(const QImage& image) {
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

MovieFixtureOptions colouredFrames(QSize size, double duration, int keyFrameInterval) {
    MovieFixtureOptions options;
    options.width = size.width();
    options.height = size.height();
    options.duration = duration;
    options.marker = false;
    options.keyFrameInterval = keyFrameInterval;
    options.frameColour = colourOfFrame;
    return options;
}

} // namespace tavrin::fixtures
