#pragma once

#include <QFile>
#include <QString>
#include <QtGlobal>

#include <span>

namespace tavrin {

// Writes 16-bit PCM into a WAV file as the samples arrive. The header's sizes are set
// when the file is finished; a file that was never finished keeps its samples but may
// state a shorter length.
class WaveFileWriter {
public:
    // Creates the file, replacing one that is there; false when it cannot be written.
    bool open(const QString& path, int sampleRate, int channelCount);
    bool isOpen() const { return file_.isOpen(); }
    int sampleRate() const { return sampleRate_; }
    int channelCount() const { return channelCount_; }

    // Interleaved samples in the file's format; false when the write fails.
    bool append(std::span<const qint16> samples);
    // Sets the sizes in the header and closes the file; false when that fails.
    bool finish();

private:
    bool writeHeader();

    QFile file_;
    int sampleRate_ = 0;
    int channelCount_ = 0;
    quint64 dataBytes_ = 0;
};

} // namespace tavrin
