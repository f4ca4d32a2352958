#include "media/ffmpeg/ResampleContext.h"

#include "media/ffmpeg/Frame.h"
#include "media/ffmpeg/MediaError.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <cstdint>
#include <vector>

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
    checkAV(swr_alloc_set_opts2(&raw, &outputLayout, static_cast<AVSampleFormat>(outputFormat_),
                                outputRate_, &inputLayout,
                                static_cast<AVSampleFormat>(input->format), input->sample_rate, 0,
                                nullptr),
            MediaError::Kind::decodeFailed, "swr_alloc_set_opts2");
    context_.reset(raw);
    if (input->ch_layout.nb_channels == 1) {
        // One coefficient per output channel (rows of one input each).
        const std::vector<double> spread(static_cast<std::size_t>(outputChannels_), kUnityGain);
        checkAV(swr_set_matrix(raw, spread.data(), 1), MediaError::Kind::decodeFailed,
                "swr_set_matrix");
    }
    checkAV(swr_init(raw), MediaError::Kind::decodeFailed, "swr_init");
    inputChannels_ = input->ch_layout.nb_channels;
    inputRate_ = input->sample_rate;
    inputFormat_ = input->format;
}

int ResampleContext::convert(const AVFrame* input, Frame& output) {
    output.unref();
    if (input)
        prepare(input);
    else if (!context_)
        return 0;
    const int inputSamples = input ? input->nb_samples : 0;
    const int capacity = swr_get_out_samples(context_.get(), inputSamples);
    if (capacity <= 0)
        return 0;
    describeOutput(output.get());
    output->nb_samples = capacity;
    output.allocateBuffers();
    const auto** planes = input ? const_cast<const std::uint8_t**>(input->extended_data) : nullptr;
    const int converted =
        checkAV(swr_convert(context_.get(), output->extended_data, capacity, planes, inputSamples),
                MediaError::Kind::decodeFailed, "swr_convert");
    output->nb_samples = converted;
    return converted;
}

void ResampleContext::Deleter::operator()(SwrContext* context) const {
    swr_free(&context);
}

} // namespace tavrin
