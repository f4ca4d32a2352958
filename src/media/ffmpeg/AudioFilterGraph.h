#pragma once

#include <memory>

struct AVFilterContext;
struct AVFilterGraph;
struct AVFrame;

namespace tavrin {

class Frame;

// Owner of a libavfilter graph with one audio input and one audio output: frames of a fixed
// format go in, what the filters make of them comes out.
class AudioFilterGraph {
public:
    struct Input {
        int sampleRate = 0;
        int channels = 1;
        int sampleFormat = -1; // an AVSampleFormat value
    };

    // `filters` is a filter chain in FFmpeg's own syntax ("silencedetect=d=0.5"). Throws
    // MediaError (decodeFailed) when the graph cannot be built.
    AudioFilterGraph(const Input& input, const char* filters);

    // Frames in the input's format, their pts counted in samples; null ends the input.
    void push(const AVFrame* frame);
    // The next filtered frame; false when none is ready yet or the output has ended.
    bool pull(Frame& frame);

private:
    struct Deleter {
        void operator()(AVFilterGraph* graph) const;
    };
    std::unique_ptr<AVFilterGraph, Deleter> graph_;
    AVFilterContext* source_ = nullptr;
    AVFilterContext* sink_ = nullptr;
};

} // namespace tavrin
