#pragma once

#include <memory>

struct AVFrame;
struct SwrContext;

namespace tavrin {

class Frame;

// Owner of a swresample conversion to one fixed output (channel count, rate, sample
// format). It is set up from the first input frame and again whenever the input's layout,
// rate or format changes. A mono input reaches every output channel at unity gain
// (swresample's default would lower it by 3 dB).
class ResampleContext {
public:
    // outputFormat is an AVSampleFormat value.
    ResampleContext(int outputChannels, int outputRate, int outputFormat);
    ~ResampleContext();
    ResampleContext(ResampleContext&&) noexcept;
    ResampleContext& operator=(ResampleContext&&) noexcept;

    // Converts the input (null drains what the resampler still holds) into `output`,
    // which is reallocated; returns the number of output samples (0 when none).
    int convert(const AVFrame* input, Frame& output);

private:
    struct Deleter {
        void operator()(SwrContext* context) const;
    };
    void prepare(const AVFrame* input);
    void describeOutput(AVFrame* output) const;

    int outputChannels_;
    int outputRate_;
    int outputFormat_;
    int inputChannels_ = 0;
    int inputRate_ = 0;
    int inputFormat_ = -1;
    std::unique_ptr<SwrContext, Deleter> context_;
};

} // namespace tavrin
