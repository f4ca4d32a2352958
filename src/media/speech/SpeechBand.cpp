#include "media/speech/SpeechBand.h"

#include "media/speech/MonoFilterRun.h"

extern "C" {
#include <libavutil/frame.h>
}

namespace tavrin {
namespace {

// Two-pole Butterworth filters, run in floating point so loud sound does not clip on the way.
constexpr char kBandFilters[] =
    "aformat=sample_fmts=fltp,highpass=f=300,lowpass=f=3400,aformat=sample_fmts=s16";
constexpr std::size_t kBlockSamples = 4096;

} // namespace

MonoSamples speechBand(const MonoSamples& audio, const std::stop_token& token) {
    MonoSamples band{audio.sampleRate, {}};
    band.samples.reserve(audio.samples.size());
    runMonoFilters(
        audio, kBandFilters, kBlockSamples,
        [&band](const AVFrame* frame) {
            const auto* data = reinterpret_cast<const qint16*>(frame->data[0]);
            band.samples.insert(band.samples.end(), data, data + frame->nb_samples);
        },
        token);
    return band;
}

} // namespace tavrin
