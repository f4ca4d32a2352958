#include "media/export/SRTWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tavrin {

namespace {

constexpr std::int64_t kMillisecondsPerSecond = 1000;
constexpr std::int64_t kMillisecondsPerMinute = 60 * kMillisecondsPerSecond;
constexpr std::int64_t kMillisecondsPerHour = 60 * kMillisecondsPerMinute;
// Far beyond any caption, and small enough that the conversion cannot overflow.
constexpr double kLargestMilliseconds = 1e15;

} // namespace

QString srtTimestamp(double seconds) {
    const double s = std::isfinite(seconds) && seconds >= 0 ? seconds : 0.0;
    const auto ms = static_cast<std::int64_t>(
        std::min(std::round(s * kMillisecondsPerSecond), kLargestMilliseconds));
    return QString::asprintf("%02lld:%02lld:%02lld,%03lld",
                             static_cast<long long>(ms / kMillisecondsPerHour),
                             static_cast<long long>(ms / kMillisecondsPerMinute % 60),
                             static_cast<long long>(ms / kMillisecondsPerSecond % 60),
                             static_cast<long long>(ms % kMillisecondsPerSecond));
}

QString makeSRT(const QList<CaptionSegment>& captions) {
    QList<CaptionSegment> kept;
    std::copy_if(captions.cbegin(), captions.cend(), std::back_inserter(kept),
                 [](const CaptionSegment& caption) {
                     return !caption.text.trimmed().isEmpty() && caption.end > caption.start;
                 });
    std::stable_sort(
        kept.begin(), kept.end(),
        [](const CaptionSegment& a, const CaptionSegment& b) { return a.start < b.start; });
    QStringList blocks;
    for (qsizetype i = 0; i < kept.size(); ++i) {
        const CaptionSegment& caption = kept[i];
        blocks << QString::number(i + 1) + u'\n' + srtTimestamp(caption.start) +
                      QStringLiteral(" --> ") + srtTimestamp(caption.end) + u'\n' + caption.text +
                      u'\n';
    }
    return blocks.join(u'\n');
}

} // namespace tavrin
