#include "media/speech/SpeechLevel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace tavrin {
namespace {

constexpr double kWindowSeconds = 0.05;
constexpr double kFullScale = 32768.0;
// The loud parts: the level that 2% of the windows reach, so a single click does not count.
constexpr double kLoudQuantile = 0.98;
// A pause is this far (-30 dB) below the loud parts.
constexpr double kPauseBelowLoud = 0.0316;
// A steady background (music, a hum, a fan) fills the pauses: a pause may rise to 6 dB
// above the background's peak in the quietest stretch as long as a pause...
constexpr double kPauseAboveBackground = 2.0;
// ...but stays 12 dB below the loud parts, so a background nearly as loud as the voice does
// not swallow the speech as well.
constexpr double kHighestPauseBelowLoud = 0.25;
// Sound that never rises above -55 dB holds no speech; pauses are never taken below -65 dB.
constexpr double kQuietestSpeech = 0.00178;
constexpr double kLowestThreshold = 0.00056;

std::size_t windowLength(const MonoSamples& audio) {
    return std::max<std::size_t>(1, std::size_t(audio.sampleRate * kWindowSeconds));
}

double peakOf(std::span<const qint16> samples) {
    int peak = 0;
    for (const qint16 sample : samples)
        peak = std::max(peak, std::abs(int(sample)));
    return peak / kFullScale;
}

// The peak of each short window, in order.
std::vector<double> windowPeaks(const MonoSamples& audio) {
    const std::size_t window = windowLength(audio);
    const std::span<const qint16> all(audio.samples);
    std::vector<double> peaks;
    for (std::size_t first = 0; first < all.size(); first += window)
        peaks.push_back(peakOf(all.subspan(first, std::min(window, all.size() - first))));
    return peaks;
}

// The peak of the quietest run of `span` windows: in a recording with a pause that long, the
// loudest its background gets; in one with quiet pauses, next to nothing. A recording too
// short to hold such a pause shows no background.
double backgroundPeak(const std::vector<double>& peaks, std::size_t span) {
    if (span == 0 || peaks.size() < span)
        return 0;
    double quietest = std::numeric_limits<double>::max();
    for (std::size_t first = 0; first + span <= peaks.size(); ++first) {
        const auto run = peaks.begin() + std::ptrdiff_t(first);
        quietest = std::min(quietest, *std::max_element(run, run + std::ptrdiff_t(span)));
    }
    return quietest;
}

double loudPeak(std::vector<double> peaks) {
    const auto loud = peaks.begin() + std::ptrdiff_t(double(peaks.size() - 1) * kLoudQuantile);
    std::nth_element(peaks.begin(), loud, peaks.end());
    return *loud;
}

} // namespace

std::optional<double> pauseThreshold(const MonoSamples& audio, double shortestPause) {
    const std::vector<double> peaks = windowPeaks(audio);
    if (peaks.empty())
        return std::nullopt;
    const double loud = loudPeak(peaks);
    if (loud < kQuietestSpeech)
        return std::nullopt;
    const auto span = std::size_t(std::ceil(shortestPause / kWindowSeconds));
    const double aboveBackground = std::min(backgroundPeak(peaks, span) * kPauseAboveBackground,
                                            loud * kHighestPauseBelowLoud);
    return std::max({loud * kPauseBelowLoud, aboveBackground, kLowestThreshold});
}

std::optional<TimeSpan> loudSpan(const MonoSamples& audio, double threshold) {
    const auto loud = [limit = threshold * kFullScale](qint16 sample) {
        return std::abs(int(sample)) >= limit;
    };
    const auto first = std::find_if(audio.samples.cbegin(), audio.samples.cend(), loud);
    if (first == audio.samples.cend())
        return std::nullopt;
    const auto last = std::find_if(audio.samples.crbegin(), audio.samples.crend(), loud).base();
    return TimeSpan{double(first - audio.samples.cbegin()) / audio.sampleRate,
                    double(last - audio.samples.cbegin()) / audio.sampleRate};
}

double quietestMoment(const MonoSamples& audio, double from, double to) {
    const std::size_t window = windowLength(audio);
    const std::size_t first = audio.indexAt(from);
    const std::size_t last = audio.indexAt(to);
    double quietest = std::numeric_limits<double>::max();
    std::size_t quietestStart = first;
    for (std::size_t start = first; start + window <= last; start += window / 2) {
        const double peak = peakOf(std::span<const qint16>(audio.samples).subspan(start, window));
        if (peak < quietest) {
            quietest = peak;
            quietestStart = start;
        }
    }
    return (double(quietestStart) + double(window) / 2) / audio.sampleRate;
}

} // namespace tavrin
