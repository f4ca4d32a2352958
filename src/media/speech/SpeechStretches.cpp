#include "media/speech/SpeechStretches.h"

#include <algorithm>
#include <optional>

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

// The longest short pause whose middle lies in the middle half of a stretch: splitting there
// leaves no piece much shorter than the other.
std::optional<TimeSpan> longestNearMiddle(const TimeSpan& stretch,
                                          const QList<TimeSpan>& shortPauses) {
    const double from = stretch.start + stretch.length() / 4;
    const double to = stretch.end - stretch.length() / 4;
    std::optional<TimeSpan> longest;
    for (const TimeSpan& pause : shortPauses) {
        const double middle = (pause.start + pause.end) / 2;
        if (middle >= from && middle <= to && (!longest || pause.length() > longest->length()))
            longest = pause;
    }
    return longest;
}

// Splits a stretch longer than `limit` at a short pause near its middle, and each piece
// again while it is longer than the rules' pieces may be; a piece without such a pause is
// only cut when too long for an upload.
void appendSplit(QList<TimeSpan>& stretches, const TimeSpan& stretch, double limit,
                 const QList<TimeSpan>& shortPauses, const SpeechStretchRules& rules,
                 const CutPointFinder& cutPoint) {
    const std::optional<TimeSpan> pause =
        stretch.length() > limit ? longestNearMiddle(stretch, shortPauses) : std::nullopt;
    if (!pause) {
        appendCut(stretches, stretch, rules, cutPoint);
        return;
    }
    const double pieces = rules.splitPiecesLongerThan;
    appendSplit(stretches, {stretch.start, pause->start}, pieces, shortPauses, rules, cutPoint);
    appendSplit(stretches, {pause->end, stretch.end}, pieces, shortPauses, rules, cutPoint);
}

} // namespace

QList<TimeSpan> speechStretches(const QList<TimeSpan>& silences, const QList<TimeSpan>& shortPauses,
                                double duration, const SpeechStretchRules& rules,
                                const CutPointFinder& cutPoint) {
    QList<TimeSpan> stretches;
    double soundStart = 0;
    const auto close = [&](double soundEnd) {
        const TimeSpan stretch{soundStart, std::min(soundEnd, duration)};
        if (stretch.length() >= rules.shortest)
            appendSplit(stretches, stretch, rules.splitLongerThan, shortPauses, rules, cutPoint);
    };
    for (const TimeSpan& silence : silences) {
        close(silence.start);
        soundStart = std::max(soundStart, silence.end);
    }
    close(duration);
    return stretches;
}

} // namespace tavrin
