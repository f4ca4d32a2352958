#include "media/speech/SilenceDetection.h"

#include "media/speech/MonoFilterRun.h"

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/frame.h>
}

#include <QByteArray>

#include <algorithm>
#include <optional>

namespace tavrin {
namespace {

std::optional<double> metadataSeconds(const AVFrame* frame, const char* key) {
    const AVDictionaryEntry* entry = av_dict_get(frame->metadata, key, nullptr, 0);
    if (!entry)
        return std::nullopt;
    bool ok = false;
    const double seconds = QByteArray(entry->value).toDouble(&ok);
    return ok ? std::optional(seconds) : std::nullopt;
}

// Gathers the pauses the filter marks on the frames it hands out: one key of each kind a
// frame, so frames are kept short enough to carry no more than one pause's marks.
class SilenceCollector {
public:
    explicit SilenceCollector(double duration) : duration_(duration) {}

    void read(const AVFrame* frame) {
        if (const std::optional<double> start = metadataSeconds(frame, "lavfi.silence_start"))
            openStart_ = std::max(*start, 0.0);
        const std::optional<double> end = metadataSeconds(frame, "lavfi.silence_end");
        if (end && openStart_) {
            silences_.append({*openStart_, std::min(*end, duration_)});
            openStart_.reset();
        }
    }

    QList<TimeSpan> finish() {
        if (openStart_ && *openStart_ < duration_)
            silences_.append({*openStart_, duration_});
        openStart_.reset();
        return silences_;
    }

private:
    double duration_;
    std::optional<double> openStart_;
    QList<TimeSpan> silences_;
};

} // namespace

QList<TimeSpan> findSilences(const MonoSamples& audio, double threshold, double shortest,
                             const std::stop_token& token) {
    const QByteArray filters = QByteArray("silencedetect=noise=") +
                               QByteArray::number(threshold, 'f', 6) +
                               ":d=" + QByteArray::number(shortest, 'f', 3);
    SilenceCollector collector(audio.duration());
    // A frame half as long as the shortest pause cannot hold the end of one and the mark
    // of the next, which comes a whole pause later.
    const auto block = std::max<std::size_t>(1, std::size_t(shortest * audio.sampleRate / 2));
    runMonoFilters(
        audio, filters.constData(), block,
        [&collector](const AVFrame* frame) { collector.read(frame); }, token);
    return collector.finish();
}

} // namespace tavrin
