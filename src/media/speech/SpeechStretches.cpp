#include "media/speech/SpeechStretches.h"

#include <algorithm>

namespace tavrin {
namespace {

// Cuts a stretch into pieces no longer than the rules allow, each cut where cutPoint says
// within the last part of the allowed length.
void appendCut(QList<TimeSpan>& stretches, TimeSpan stretch, const SpeechStretchRules& rules,
               const CutPointFinder& cutPoint) {
    while (stretch.length() > rules.longest) {
        const double from = stretch.start + rules.longest * rules.cutWindowStart;
        const double to = stretch.start + rules.longest;
        const double cut = std::clamp(cutPoint(from, to), from, to);
        stretches.append({stretch.start, cut});
        stretch.start = cut;
    }
    stretches.append(stretch);
}

} // namespace

QList<TimeSpan> speechStretches(const QList<TimeSpan>& silences, double duration,
                                const SpeechStretchRules& rules, const CutPointFinder& cutPoint) {
    QList<TimeSpan> stretches;
    double soundStart = 0;
    const auto close = [&](double soundEnd) {
        const TimeSpan stretch{soundStart, std::min(soundEnd, duration)};
        if (stretch.length() >= rules.shortest)
            appendCut(stretches, stretch, rules, cutPoint);
    };
    for (const TimeSpan& silence : silences) {
        close(silence.start);
        soundStart = std::max(soundStart, silence.end);
    }
    close(duration);
    return stretches;
}

} // namespace tavrin
