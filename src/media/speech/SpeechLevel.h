#pragma once

#include "media/speech/MonoSamples.h"
#include "media/speech/TimeSpan.h"

#include <optional>
#include <vector>

namespace tavrin {

// A pause may rise this far (6 dB) above the peak of the background that fills it.
inline constexpr double kPauseAboveBackground = 2.0;

// The level (a fraction of full scale) below which the sound counts as a pause, moment by
// moment: one level for each short window of the sound, in order.
struct PauseLevels {
    double windowSeconds = 0;
    std::vector<double> levels;

    // The level at a time, drawn straight between the windows' middles.
    double at(double seconds) const;
};

// The levels below which the sound counts as a pause: well below the loud parts of this
// recording, so quiet and loud recordings are read alike, and above the background that
// fills pauses of `shortestPause` seconds in the last and next few seconds, so that pauses
// are found under a background that starts, stops or changes its level. Nothing when the
// recording holds no sound loud enough to be speech.
std::optional<PauseLevels> pauseLevels(const MonoSamples& audio, double shortestPause);

// The sound measured against its pause levels: each sample scaled so that the pause level
// at its moment becomes `pauseLevel`. Sound far above its pause level is clipped to full scale.
MonoSamples againstPauseLevels(const MonoSamples& audio, const PauseLevels& levels,
                               double pauseLevel);

// From the first to the last sample that reaches the threshold; nothing when none does.
std::optional<TimeSpan> loudSpan(const MonoSamples& audio, double threshold);

// The middle of the quietest short window between two times.
double quietestMoment(const MonoSamples& audio, double from, double to);

} // namespace tavrin
