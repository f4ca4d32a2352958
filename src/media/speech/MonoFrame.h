#pragma once

#include <QtGlobal>

#include <cstdint>
#include <span>

namespace tavrin {

class Frame;

// Fills `frame` with a copy of mono 16-bit samples; pts counts samples from the start.
void fillMonoFrame(Frame& frame, std::span<const qint16> samples, int sampleRate, std::int64_t pts);

} // namespace tavrin
