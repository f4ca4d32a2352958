#include "media/speech/MonoSamples.h"

#include "media/composition/MediaTime.h"
#include "media/composition/SourceTrack.h"
#include "media/ffmpeg/Frame.h"
#include "media/ffmpeg/ResampleContext.h"
#include "media/render/AudioSourceReader.h"
#include "model/Cancellation.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <cmath>

namespace tavrin {
namespace {

constexpr int kBlockFrames = AudioSourceReader::kSampleRate / 2;

// The average of the reader's two channels, as one mono float frame.
void averageChannels(const std::vector<float>& stereo, int frames, Frame& mono) {
    mono.unref();
    mono->format = AV_SAMPLE_FMT_FLT;
    mono->sample_rate = AudioSourceReader::kSampleRate;
    av_channel_layout_default(&mono->ch_layout, 1);
    mono->nb_samples = frames;
    mono.allocateBuffers();
    auto* out = reinterpret_cast<float*>(mono->data[0]);
    for (int i = 0; i < frames; ++i)
        out[i] = 0.5f * (stereo[std::size_t(2 * i)] + stereo[std::size_t(2 * i + 1)]);
}

void append(std::vector<qint16>& samples, const Frame& converted, int count) {
    const auto* data = reinterpret_cast<const qint16*>(converted->data[0]);
    samples.insert(samples.end(), data, data + count);
}

} // namespace

double MonoSamples::duration() const {
    return sampleRate > 0 ? double(samples.size()) / sampleRate : 0;
}

std::size_t MonoSamples::indexAt(double seconds) const {
    const double index = std::round(seconds * sampleRate);
    return std::size_t(std::clamp(index, 0.0, double(samples.size())));
}

std::span<const qint16> MonoSamples::between(double from, double to) const {
    const std::size_t first = indexAt(from);
    const std::size_t last = std::max(first, indexAt(to));
    return std::span<const qint16>(samples).subspan(first, last - first);
}

MonoSamples readMonoSamples(const QString& path, int sampleRate, const std::stop_token& token) {
    AudioSourceReader reader(SourceTrack{path, -1}, MediaTime(0, 1));
    ResampleContext resampler(1, sampleRate, AV_SAMPLE_FMT_S16);
    std::vector<float> stereo(std::size_t(kBlockFrames) * AudioSourceReader::kChannels);
    Frame mono;
    Frame converted;
    MonoSamples result{sampleRate, {}};
    for (;;) {
        throwIfCancelled(token);
        const int frames = reader.read(stereo.data(), kBlockFrames);
        if (frames == 0)
            break;
        averageChannels(stereo, frames, mono);
        append(result.samples, converted, resampler.convert(mono.get(), converted));
    }
    append(result.samples, converted, resampler.convert(nullptr, converted));
    return result;
}

} // namespace tavrin
