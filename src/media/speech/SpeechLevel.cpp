#include "media/speech/SpeechLevel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace tavrin {
namespace {

constexpr double kWindowSeconds = 0.05;
constexpr double kFullScale = 32768.0;
// The loud parts: the level that 2% of the windows reach, so a single click does not count.
constexpr double kLoudQuantile = 0.98;
// A pause is this far (-30 dB) below the loud parts.
constexpr double kPauseBelowLoud = 0.0316;
// A background (music, a hum, a fan, a room) fills the pauses: a pause may rise
// kPauseAboveBackground over the peak the background reaches in the few seconds around it...
constexpr double kBackgroundReach = 3;
// ...but stays 12 dB below the loud parts, so a background nearly as loud as the voice does
// not swallow the speech as well.
constexpr double kHighestPauseBelowLoud = 0.25;
// A speaker who never pauses for long still leaves gaps this long between sentences, which
// show the background as well, though less of its peaks: the background's peak over a pause
// is taken to be no more than 6 dB above its peak in the quietest such gap.
constexpr double kGapSeconds = 0.1;
constexpr double kBackgroundAboveGap = 2.0;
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

// The peak of each run of `span` windows, by the run's first window.
std::vector<double> runPeaks(const std::vector<double>& peaks, std::size_t span) {
    std::vector<double> runs;
    for (std::size_t first = 0; first + span <= peaks.size(); ++first) {
        const auto run = peaks.begin() + std::ptrdiff_t(first);
        runs.push_back(*std::max_element(run, run + std::ptrdiff_t(span)));
    }
    return runs;
}

double quietestOf(const std::vector<double>& values, std::ptrdiff_t first, std::ptrdiff_t last) {
    first = std::max<std::ptrdiff_t>(first, 0);
    last = std::min<std::ptrdiff_t>(last, std::ptrdiff_t(values.size()) - 1);
    if (first > last)
        return std::numeric_limits<double>::infinity();
    return *std::min_element(values.begin() + first, values.begin() + last + 1);
}

// Around each window, the peak of the quietest run of `span` windows in the few seconds before
// it and of the quietest in the few seconds after, the louder of the two: so a background that
// starts, stops or changes its level is followed from the window where it does. Near the
// ends of the recording the first or last run stands for the side that holds none. Infinite
// where the recording is too short for one run.
std::vector<double> quietestRunsAround(const std::vector<double>& peaks, std::size_t span) {
    const std::vector<double> runs = runPeaks(peaks, span);
    std::vector<double> quietest(peaks.size(), std::numeric_limits<double>::infinity());
    if (runs.empty())
        return quietest;
    const auto reach = std::ptrdiff_t(kBackgroundReach / kWindowSeconds);
    const auto lastRun = std::ptrdiff_t(runs.size()) - 1;
    for (std::ptrdiff_t i = 0; i < std::ptrdiff_t(peaks.size()); ++i) {
        const std::ptrdiff_t lastBehind = std::max<std::ptrdiff_t>(i - std::ptrdiff_t(span) + 1, 0);
        const std::ptrdiff_t firstAhead = std::min(i, lastRun);
        quietest[std::size_t(i)] = std::max(quietestOf(runs, lastBehind - reach, lastBehind),
                                            quietestOf(runs, firstAhead, firstAhead + reach));
    }
    return quietest;
}

// The background's peak around each window over a pause of `span` windows: in a stretch
// with such a pause, the loudest its background gets there; with quiet pauses, next to
// nothing. A recording too short to hold such a pause shows no background.
std::vector<double> backgroundPeaks(const std::vector<double>& peaks, std::size_t span) {
    std::vector<double> background = quietestRunsAround(peaks, span);
    const auto gapSpan = std::size_t(std::ceil(kGapSeconds / kWindowSeconds));
    const std::vector<double> gaps = quietestRunsAround(peaks, gapSpan);
    for (std::size_t i = 0; i < background.size(); ++i)
        background[i] =
            std::isinf(background[i]) ? 0 : std::min(background[i], gaps[i] * kBackgroundAboveGap);
    return background;
}

double loudPeak(std::vector<double> peaks) {
    const auto loud = peaks.begin() + std::ptrdiff_t(double(peaks.size() - 1) * kLoudQuantile);
    std::nth_element(peaks.begin(), loud, peaks.end());
    return *loud;
}

} // namespace

double PauseLevels::at(double seconds) const {
    if (levels.empty())
        return 0;
    const double position =
        std::clamp(seconds / windowSeconds - 0.5, 0.0, double(levels.size() - 1));
    const auto before = std::size_t(position);
    const std::size_t after = std::min(before + 1, levels.size() - 1);
    const double share = position - double(before);
    return levels[before] * (1 - share) + levels[after] * share;
}

std::optional<PauseLevels> pauseLevels(const MonoSamples& audio, double shortestPause) {
    const std::vector<double> peaks = windowPeaks(audio);
    if (peaks.empty())
        return std::nullopt;
    const double loud = loudPeak(peaks);
    if (loud < kQuietestSpeech)
        return std::nullopt;
    const auto span = std::size_t(std::ceil(shortestPause / kWindowSeconds));
    PauseLevels result{kWindowSeconds, backgroundPeaks(peaks, span)};
    for (double& level : result.levels) {
        const double aboveBackground =
            std::min(level * kPauseAboveBackground, loud * kHighestPauseBelowLoud);
        level = std::max({loud * kPauseBelowLoud, aboveBackground, kLowestThreshold});
    }
    return result;
}

MonoSamples againstPauseLevels(const MonoSamples& audio, const PauseLevels& levels,
                               double pauseLevel) {
    MonoSamples relative{audio.sampleRate, std::vector<qint16>(audio.samples.size())};
    for (std::size_t i = 0; i < audio.samples.size(); ++i) {
        const double gain = pauseLevel / levels.at(double(i) / audio.sampleRate);
        relative.samples[i] =
            qint16(std::clamp(std::lround(audio.samples[i] * gain), -32768L, 32767L));
    }
    return relative;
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
