#pragma once

#include <QString>

#include <optional>

namespace tavrin::testing {

// An audio file as the ffmpeg command-line tools read it, an independent check on what
// our own code wrote; nothing when the tools are missing or cannot read the file.
struct ReferenceAudio {
    QString codec;      // of the first audio stream, "aac"
    QString majorBrand; // of an MPEG-4 file, "M4A "
    int sampleRate = 0;
    int channels = 0;
    double duration = 0; // seconds
    double rms = 0;      // of all samples, full scale 1.0

    static std::optional<ReferenceAudio> read(const QString& path);
};

} // namespace tavrin::testing
