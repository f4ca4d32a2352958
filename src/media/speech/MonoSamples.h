#pragma once

#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <span>
#include <stop_token>
#include <vector>

namespace tavrin {

// The sound of a file as one channel of 16-bit samples, held in memory.
struct MonoSamples {
    int sampleRate = 0;
    std::vector<qint16> samples;

    double duration() const;
    // The sample at a time, clamped to the samples there are.
    std::size_t indexAt(double seconds) const;
    std::span<const qint16> between(double from, double to) const;
};

// Reads the first audio stream of a file from its start, channels averaged and resampled
// to `sampleRate`. Throws MediaError when the file cannot be read, and Cancelled.
MonoSamples readMonoSamples(const QString& path, int sampleRate, const std::stop_token& token);

} // namespace tavrin
