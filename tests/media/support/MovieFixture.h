#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

#include <functional>
#include <optional>

namespace tavrin::fixtures {

// What a generated fixture file holds. The defaults give a tiny silent H.264 movie:
// 160 x 90, 0.5 s at 30 fps, mid grey with a red marker in the stored top-left corner.
struct MovieFixtureOptions {
    bool video = true;
    // The picture encoder: "libx264" (H.264), "libx265" (HEVC), or "mpeg4" / "h263" as older
    // cameras and phones write them (h263 takes only 128x96, 176x144, 352x288, 704x576 and
    // 1408x1152).
    QByteArray videoEncoder = "libx264";
    int width = 160; // even sizes only (4:2:0 chroma)
    int height = 90;
    double duration = 0.5;
    int frameRate = 30;
    int frameRateDenominator = 1; // 30000 / 1001 gives 29.97
    // The quarter turns, clockwise, that show the stored picture upright (0, 90, 180, 270),
    // written as the track's display matrix the way phones do.
    int clockwiseRotation = 0;
    // The solid colour of each frame, by frame index.
    std::function<QColor(int frame)> frameColour = [](int) { return QColor(128, 128, 128); };
    bool marker = true;
    QColor markerColour = QColor(255, 0, 0);
    // Moving gradients and grain over the colour, so decoding costs what a real
    // recording's would; for benchmarks.
    bool texture = false;
    int videoBitRate = 0; // 0: constant quality
    // How the picture's colours are stored and tagged (H.264 and HEVC only): the Y'CbCr matrix (an
    // H.273 code point as FFmpeg's AVColorSpace: 1 is BT.709, 5 is BT.601) and full or video range.
    int colourMatrix = 1;
    bool fullRange = false;
    int keyFrameInterval = 0; // a key frame exactly every so many frames; 0: the encoder's choice
    // More of libx264's or libx265's own parameters, "name=value" joined by ':'.
    QByteArray encoderParameters = {};

    bool audio = false;
    // The sound's own length when it differs from the picture's.
    std::optional<double> audioDuration = std::nullopt;
    int sampleRate = 44100;
    int channels = 1;
    double toneFrequency = 440;
    double toneAmplitude = 0.25; // peak, of full scale 1.0

    // A cover picture (an attached-picture stream, as music files carry); ".m4a", ".mp4".
    bool coverArt = false;
    // The index before the media ("faststart"), so that a reader that cannot seek (a pipe)
    // reads the file from start to end.
    bool indexFirst = false;
};

// Writes the file with the project's own FFmpeg wrappers (the chosen picture encoder,
// native AAC; PCM for ".wav"). The container follows the extension: ".mp4", ".mov", ".3gp", ".m4a"
// or ".wav". Every packet carries its duration so the file measures exactly `duration`.
void writeMovieFixture(const QString& path, const MovieFixtureOptions& options);

// Overwrites the media data of an MP4/MOV file with zeros, keeping its index: the file
// still opens and measures, but no picture can be decoded.
void eraseMediaData(const QString& path);

// Side of the square marker drawn in the stored top-left corner of every frame.
int fixtureMarkerSize(int width, int height);

} // namespace tavrin::fixtures
