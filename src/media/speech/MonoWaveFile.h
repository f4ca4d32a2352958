#pragma once

#include <QString>
#include <QtGlobal>

#include <span>

namespace tavrin {

// Writes mono 16-bit samples as a WAV file (give it a ".wav" name), through FFmpeg's PCM
// encoder and WAV muxer. Throws MediaError (encodeFailed) when the file cannot be written.
void writeMonoWaveFile(std::span<const qint16> samples, int sampleRate, const QString& path);

} // namespace tavrin
