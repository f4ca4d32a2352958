#include "media/speech/MonoFrame.h"

#include "media/ffmpeg/Frame.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
}

#include <cstring>

namespace tavrin {

void fillMonoFrame(Frame& frame, std::span<const qint16> samples, int sampleRate,
                   std::int64_t pts) {
    frame.unref();
    frame->format = AV_SAMPLE_FMT_S16;
    frame->sample_rate = sampleRate;
    av_channel_layout_default(&frame->ch_layout, 1);
    frame->nb_samples = static_cast<int>(samples.size());
    frame->pts = pts;
    frame.allocateBuffers();
    std::memcpy(frame->data[0], samples.data(), samples.size_bytes());
}

} // namespace tavrin
