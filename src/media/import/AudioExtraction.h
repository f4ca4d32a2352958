#pragma once

#include <QString>

#include <stop_token>

namespace tavrin {

// Writes the sound of a recording into an M4A file (AAC in an MPEG-4 container; give the
// output a ".m4a" name): an AAC track is copied as it is, any other sound is decoded and
// encoded as AAC. Throws MediaError noAudio when the recording cannot be read or has no
// sound, writeFailed when the file cannot be written, and Cancelled. After a
// failure the output may be missing or incomplete; the caller deletes it.
void extractAudio(const QString& videoPath, const QString& outputPath, std::stop_token token);

} // namespace tavrin
