/*
 * Writes small movies and sound files, then checks the length and tracks that loadSource reports
 * and the loudness that survives decoding. For the loudness, packets go through a decoder and a
 * resampler into interleaved stereo samples, and both stages have to be emptied at the end of the
 * file, the decoder first.
 */
#include "media/ffmpeg/CodecContext.h"
#include "media/ffmpeg/FormatContext.h"
#include "media/ffmpeg/Frame.h"
#include "media/ffmpeg/Packet.h"
#include "media/ffmpeg/ResampleContext.h"
#include "media/import/MediaSource.h"
#include "media/support/FixtureFolder.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
}

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tavrin {
namespace {

using fixtures::MovieFixtureOptions;

TEST(MediaSourceTest, AMovieWithSoundMeasuresExactlyItsLength) {
    // Every packet carries its duration: without them a 0.5 s clip measures 0.47 s.
    fixtures::FixtureFolder folder;
    for (const double duration : {0.5, 0.8}) {
        MovieFixtureOptions options;
        options.duration = duration;
        options.audio = true;
        const MediaSource source = loadSource(folder.movie(QStringLiteral("clip.mp4"), options));
        ASSERT_TRUE(source.video.has_value());
        // The tolerance is far below one frame, so a length that leaves out the last frame's 1/30
        // s fails.
        EXPECT_NEAR(source.duration, duration, 1e-6);
        EXPECT_TRUE(source.hasAudio);
        EXPECT_TRUE(source.video->preferredTransform.isIdentity());
    }
}

// Decodes the file's sound and converts it to float stereo at 44.1 kHz; the peak of each
// channel, ignoring the encoder's fade-in.
std::vector<float> stereoPeaks(const QString& path) {
    FormatContext file = FormatContext::openFile(path);
    const int index = file.firstAudioStream();
    file.keepOnlyStreams(index);
    CodecContext decoder = CodecContext::openDecoder(file.stream(index));
    ResampleContext resampler(2, 44100, AV_SAMPLE_FMT_FLT);
    Packet packet;
    Frame decoded;
    Frame converted;
    std::vector<float> peaks(2, 0.0f);
    // Counts samples per channel over all chunks, so the skipped start-up may span several calls
    // of collect.
    long long position = 0;
    const auto collect = [&](int samples) {
        const auto* data = reinterpret_cast<const float*>(converted->data[0]);
        for (int i = 0; i < samples; ++i, ++position) {
            if (position < 4096) // the codec's start-up
                continue;
            for (int channel = 0; channel < 2; ++channel)
                peaks[channel] = std::max(peaks[channel], std::abs(data[2 * i + channel]));
        }
    };
    bool more = true;
    while (more) {
        more = file.readPacket(packet);
        // At the end of the file a null packet tells the decoder to hand out what it still holds;
        // the inner loop then runs once more to collect it.
        decoder.sendPacket(more ? packet.get() : nullptr);
        while (decoder.receiveFrame(decoded) == CodecContext::Result::ready)
            collect(resampler.convert(decoded.get(), converted));
    }
    // A null frame fetches the samples the resampler has kept back, so it must come after the
    // decoder's last frame.
    collect(resampler.convert(nullptr, converted));
    return peaks;
}

TEST(MediaSourceTest, AMonoToneReachesBothStereoChannelsAtItsOwnLevel) {
    fixtures::FixtureFolder folder;
    MovieFixtureOptions options;
    options.video = false;
    options.audio = true;
    options.duration = 0.5;
    options.sampleRate = 48000; // resampled on the way
    options.toneAmplitude = 0.5;
    for (const QString& name : {QStringLiteral("tone.m4a"), QStringLiteral("tone.wav")}) {
        const std::vector<float> peaks = stereoPeaks(folder.movie(name, options));
        // Spreading mono over two channels with a factor of sqrt(1/2) would give about 0.35, well
        // outside the tolerance.
        for (const float peak : peaks)
            EXPECT_NEAR(peak, 0.5, 0.03) << name.toStdString();
    }
}

} // namespace
} // namespace tavrin
