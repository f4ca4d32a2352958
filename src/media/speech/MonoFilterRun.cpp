#include "media/speech/MonoFilterRun.h"

#include "media/ffmpeg/AudioFilterGraph.h"
#include "media/ffmpeg/Frame.h"
#include "media/speech/MonoFrame.h"
#include "model/Cancellation.h"

extern "C" {
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <cstdint>

namespace tavrin {

void runMonoFilters(const MonoSamples& audio, const char* filters, std::size_t blockSamples,
                    const std::function<void(const AVFrame*)>& take, const std::stop_token& token) {
    AudioFilterGraph graph({audio.sampleRate, 1, AV_SAMPLE_FMT_S16}, filters);
    Frame block;
    Frame filtered;
    const auto drain = [&] {
        while (graph.pull(filtered))
            take(filtered.get());
    };
    const std::span<const qint16> all(audio.samples);
    for (std::size_t first = 0; first < all.size(); first += blockSamples) {
        throwIfCancelled(token);
        const std::size_t count = std::min(blockSamples, all.size() - first);
        fillMonoFrame(block, all.subspan(first, count), audio.sampleRate,
                      static_cast<std::int64_t>(first));
        graph.push(block.get());
        drain();
    }
    graph.push(nullptr);
    drain();
}

} // namespace tavrin
