#include "media/ffmpeg/AudioFilterGraph.h"

#include "media/ffmpeg/Frame.h"
#include "media/ffmpeg/MediaError.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

#include <QByteArray>

namespace tavrin {
namespace {

constexpr auto kFailure = MediaError::Kind::decodeFailed;

struct InOutDeleter {
    void operator()(AVFilterInOut* list) const { avfilter_inout_free(&list); }
};
using InOut = std::unique_ptr<AVFilterInOut, InOutDeleter>;

QByteArray sourceArguments(const AudioFilterGraph::Input& input) {
    AVChannelLayout layout;
    av_channel_layout_default(&layout, input.channels);
    char layoutText[64] = {};
    av_channel_layout_describe(&layout, layoutText, sizeof layoutText);
    const char* format = av_get_sample_fmt_name(static_cast<AVSampleFormat>(input.sampleFormat));
    if (!format)
        throw MediaError(kFailure, QStringLiteral("abuffer: unknown sample format"));
    return QByteArray("time_base=1/") + QByteArray::number(input.sampleRate) +
           ":sample_rate=" + QByteArray::number(input.sampleRate) + ":sample_fmt=" + format +
           ":channel_layout=" + layoutText;
}

// One end of the chain as avfilter_graph_parse_ptr wants it named.
InOut endpoint(const char* name, AVFilterContext* filter) {
    InOut end(avfilter_inout_alloc());
    if (!end)
        throw MediaError(kFailure, QStringLiteral("avfilter_inout_alloc"));
    end->name = av_strdup(name);
    end->filter_ctx = filter;
    end->pad_idx = 0;
    end->next = nullptr;
    return end;
}

} // namespace

void AudioFilterGraph::Deleter::operator()(AVFilterGraph* graph) const {
    avfilter_graph_free(&graph);
}

AudioFilterGraph::AudioFilterGraph(const Input& input, const char* filters)
    : graph_(avfilter_graph_alloc()) {
    if (!graph_)
        throw MediaError(kFailure, QStringLiteral("avfilter_graph_alloc"));
    graph_->nb_threads = 1;
    checkAV(avfilter_graph_create_filter(&source_, avfilter_get_by_name("abuffer"), "in",
                                         sourceArguments(input).constData(), nullptr, graph_.get()),
            kFailure, "abuffer");
    checkAV(avfilter_graph_create_filter(&sink_, avfilter_get_by_name("abuffersink"), "out",
                                         nullptr, nullptr, graph_.get()),
            kFailure, "abuffersink");
    // The parser's "in" label is the source's output, its "out" label the sink's input.
    InOut outputs = endpoint("in", source_);
    InOut inputs = endpoint("out", sink_);
    AVFilterInOut* openInputs = inputs.release();
    AVFilterInOut* openOutputs = outputs.release();
    const int parsed =
        avfilter_graph_parse_ptr(graph_.get(), filters, &openInputs, &openOutputs, nullptr);
    inputs.reset(openInputs);
    outputs.reset(openOutputs);
    checkAV(parsed, kFailure, "avfilter_graph_parse_ptr");
    checkAV(avfilter_graph_config(graph_.get(), nullptr), kFailure, "avfilter_graph_config");
}

void AudioFilterGraph::push(const AVFrame* frame) {
    // The source takes a reference of its own; the caller keeps the frame.
    checkAV(av_buffersrc_add_frame_flags(source_, const_cast<AVFrame*>(frame),
                                         AV_BUFFERSRC_FLAG_KEEP_REF),
            kFailure, "av_buffersrc_add_frame_flags");
}

bool AudioFilterGraph::pull(Frame& frame) {
    frame.unref();
    const int result = av_buffersink_get_frame(sink_, frame.get());
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
        return false;
    checkAV(result, kFailure, "av_buffersink_get_frame");
    return true;
}

} // namespace tavrin
