#pragma once

#include "ai/speech/StagedFile.h"
#include "ai/speech/WaveFileWriter.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace tavrin {

// A 16-bit mono WAV file written beside its destination as the audio arrives, and moved
// into place whole by commit(). Until then the destination stays as it was; a file that is
// never committed is removed when this is destroyed.
class StagedWaveFile {
public:
    // Throws FileOperationError when the file cannot be made in the destination's folder.
    StagedWaveFile(QString destination, int sampleRate);
    StagedWaveFile(const StagedWaveFile&) = delete;
    StagedWaveFile& operator=(const StagedWaveFile&) = delete;

    // Little-endian 16-bit samples; a byte left over waits for the next piece. Throws
    // FileOperationError when the write fails.
    void appendLittleEndianSamples(QByteArrayView bytes);
    qint64 sampleCount() const { return sampleCount_; }

    // Finishes the file and puts it at the destination in one step, replacing what is
    // there. Throws FileOperationError.
    void commit();

private:
    [[noreturn]] void fail() const;

    StagedFile staged_;
    WaveFileWriter writer_;
    QByteArray leftover_;
    qint64 sampleCount_ = 0;
};

} // namespace tavrin
