#pragma once

#include "media/speech/MonoSamples.h"

#include <stop_token>

namespace tavrin {

// The sound between 300 and 3400 Hz, where a voice carries its words: the rumble, hum and
// hiss outside that band no longer count when the pauses are looked for. Same length and
// rate as `audio`. Throws MediaError and Cancelled.
MonoSamples speechBand(const MonoSamples& audio, const std::stop_token& token);

} // namespace tavrin
