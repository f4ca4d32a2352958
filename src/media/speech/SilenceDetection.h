#pragma once

#include "media/speech/MonoSamples.h"
#include "media/speech/TimeSpan.h"

#include <QList>

#include <stop_token>

namespace tavrin {

// The pauses in the sound: stretches of at least `shortest` seconds in which no sample
// rises to `threshold` (a fraction of full scale), found by FFmpeg's silencedetect filter.
// A pause still running at the end lasts to the end. Throws MediaError and Cancelled.
QList<TimeSpan> findSilences(const MonoSamples& audio, double threshold, double shortest,
                             const std::stop_token& token);

} // namespace tavrin
