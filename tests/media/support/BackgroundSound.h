#pragma once

#include <cstddef>
#include <vector>

namespace tavrin::fixtures {

// Steady sounds that lie under a voice all through a recording.
enum class BackgroundSound {
    twoToneBed, // two held notes inside the voice's band, as a music bed does
    pinkNoise,  // the broad hiss of a fan or an air conditioner
    mainsHum,   // 100 Hz and its first harmonics
    plucked,    // a tune of plucked notes, four a second, each dying away: music that moves
};

const char* backgroundName(BackgroundSound kind);

// `count` samples of the background at `rms` (a fraction of full scale), the same each run.
std::vector<double> backgroundSound(BackgroundSound kind, std::size_t count, int sampleRate,
                                    double rms);

// The RMS a background `decibelsBelow` under sound of RMS `rms` has.
double levelBelow(double rms, double decibelsBelow);

} // namespace tavrin::fixtures
