#pragma once

#include "media/speech/MonoSamples.h"
#include "media/speech/TimeSpan.h"

#include <optional>

namespace tavrin {

// The level (a fraction of full scale) below which the sound counts as a pause: well below
// the loud parts of this recording, so quiet and loud recordings are read alike, and above
// a steady background that fills pauses of `shortestPause` seconds. Nothing when the
// recording holds no sound loud enough to be speech.
std::optional<double> pauseThreshold(const MonoSamples& audio, double shortestPause);

// From the first to the last sample that reaches the threshold; nothing when none does.
std::optional<TimeSpan> loudSpan(const MonoSamples& audio, double threshold);

// The middle of the quietest short window between two times.
double quietestMoment(const MonoSamples& audio, double from, double to);

} // namespace tavrin
