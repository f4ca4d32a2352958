#pragma once

#include "media/speech/TimeSpan.h"

#include <QList>

#include <functional>

namespace tavrin {

struct SpeechStretchRules {
    // Shorter sound between two pauses (a click, a breath) is no speech.
    double shortest = 0.1;
    // Longer speech is cut, so that each stretch fits one upload.
    double longest = 600;
    // A cut falls in the last part of the allowed length: from longest * cutWindowStart on.
    double cutWindowStart = 0.8;
};

// Where to cut a stretch that is too long: a time between `from` and `to`.
using CutPointFinder = std::function<double(double from, double to)>;

// The stretches of sound between the pauses of a file `duration` seconds long, in order.
// The pauses must be in the order of their starts; they may overlap.
QList<TimeSpan> speechStretches(const QList<TimeSpan>& silences, double duration,
                                const SpeechStretchRules& rules, const CutPointFinder& cutPoint);

} // namespace tavrin
