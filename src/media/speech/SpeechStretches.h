#pragma once

#include "media/speech/TimeSpan.h"

#include <QList>

#include <functional>

namespace tavrin {

struct SpeechStretchRules {
    // Shorter sound between two pauses (a click, a breath) is no speech.
    double shortest = 0.1;
    // Longer speech (more than a sentence or two without a pause) is split at the longest of
    // its short pauses near its middle, when it has one, and its pieces again while they are
    // longer than splitPiecesLongerThan, so that each stretch stays short.
    double splitLongerThan = 600;
    double splitPiecesLongerThan = 600;
    // Longer speech is cut, so that each stretch fits one upload.
    double longest = 600;
    // A cut falls in the last part of the allowed length: from longest * cutWindowStart on.
    double cutWindowStart = 0.8;
};

// Where to cut a stretch that is too long: a time between `from` and `to`.
using CutPointFinder = std::function<double(double from, double to)>;

// The stretches of sound between the pauses of a file `duration` seconds long, in order.
// The pauses must be in the order of their starts; they may overlap. `shortPauses`, too
// short to part stretches of their own, are where a long stretch may be split.
QList<TimeSpan> speechStretches(const QList<TimeSpan>& silences, const QList<TimeSpan>& shortPauses,
                                double duration, const SpeechStretchRules& rules,
                                const CutPointFinder& cutPoint);

} // namespace tavrin
