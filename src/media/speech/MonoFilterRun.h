#pragma once

#include "media/speech/MonoSamples.h"

#include <cstddef>
#include <functional>
#include <stop_token>

struct AVFrame;

namespace tavrin {

// Sends mono sound through a chain of FFmpeg filters (FFmpeg's own syntax), in frames of
// `blockSamples`, and hands each frame the chain gives out to `take`. Throws MediaError and
// Cancelled.
void runMonoFilters(const MonoSamples& audio, const char* filters, std::size_t blockSamples,
                    const std::function<void(const AVFrame*)>& take, const std::stop_token& token);

} // namespace tavrin
