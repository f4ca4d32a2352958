/*
 * Converts audio frames of varying input form to one fixed channel count, rate and sample format
 * through libswresample. convert has prepare build a context from the first frame and keeps it
 * while the input's channel count, rate and format stay the same, since the context carries
 * samples over between calls. A null input drains what is held back.
 */
#include "media/ResampleContext.h"

#include "media/Frame.h"
#include "media/MediaError.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace tavrin {

namespace {

constexpr double kUnityGain = 1.0;

} // namespace

ResampleContext::ResampleContext(int outputChannels, int outputRate, int outputFormat)
    : outputChannels_(outputChannels), outputRate_(outputRate), outputFormat_(outputFormat) {}

ResampleContext::~ResampleContext() = default;
ResampleContext::ResampleContext(ResampleContext&&) noexcept = default;
ResampleContext& ResampleContext::operator=(ResampleContext&&) noexcept = default;

void ResampleContext::describeOutput(AVFrame* output) const {
    av_channel_layout_default(&output->ch_layout, outputChannels_);
    output->sample_rate = outputRate_;
    output->format = outputFormat_;
}

void ResampleContext::prepare(const AVFrame* input) {
    if (context_ && input->ch_layout.nb_channels == inputChannels_ &&
        input->sample_rate == inputRate_ && input->format == inputFormat_)
        return;
    AVChannelLayout outputLayout;
    av_channel_layout_default(&outputLayout, outputChannels_);
    AVChannelLayout inputLayout = input->ch_layout;
    SwrContext* raw = nullptr;
    // With raw null, swr allocates a new context rather than changing an existing one.
    checkAV(swr_alloc_set_opts2(&raw, &outputLayout, static_cast<AVSampleFormat>(outputFormat_),
                                outputRate_, &inputLayout,
                                static_cast<AVSampleFormat>(input->format), input->sample_rate, 0,
                                nullptr),
            MediaError::Kind::decodeFailed, "swr_alloc_set_opts2");
    // Owned from here on, so a throw from the swr_init check does not leak it.
    context_.reset(raw);
    if (input->ch_layout.nb_channels == 1)
        av_opt_set_double(raw, "center_mix_level", kUnityGain, 0);
    // Options take effect at init, so the mix level has to be set before this.
    checkAV(swr_init(raw), MediaError::Kind::decodeFailed, "swr_init");
    inputChannels_ = input->ch_layout.nb_channels;
    inputRate_ = input->sample_rate;
    inputFormat_ = input->format;
}

int ResampleContext::convert(const AVFrame* input, Frame& output) {
    // Unreferencing leaves the frame without buffers, so swr_convert_frame allocates them to fit.
    // It also clears the format fields, which is why describeOutput runs on every call.
    output.unref();
    if (input)
        prepare(input);
    else if (!context_)
        return 0;
    describeOutput(output.get());
    checkAV(swr_convert_frame(context_.get(), output.get(), input), MediaError::Kind::decodeFailed,
            "swr_convert_frame");
    // The count varies by call: 1024 samples from 44100 to 48000 Hz come to about 1115, less what
    // swr holds back.
    return output->nb_samples;
}

void ResampleContext::Deleter::operator()(SwrContext* context) const {
    swr_free(&context);
}

} // namespace tavrin
