#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tavrin::testing {

// The facts of a 16-bit PCM WAV file as its header states them, read independently of
// the writer under test.
struct WaveFileInfo {
    int sampleRate = 0;
    int channelCount = 0;
    int bitsPerSample = 0;
    quint32 riffSize = 0;
    quint32 dataSize = 0;
    qint64 fileSize = 0;
    QByteArray data;

    double seconds() const;
    static std::optional<WaveFileInfo> read(const QString& path);
};

} // namespace tavrin::testing
