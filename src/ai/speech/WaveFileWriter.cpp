#include "ai/speech/WaveFileWriter.h"

#include <QByteArray>
#include <QtEndian>

#include <limits>

namespace tavrin {
namespace {

constexpr int kBytesPerSample = 2;
constexpr int kBitsPerSample = 16;
constexpr quint16 kPCMFormat = 1;
constexpr quint32 kFormatChunkSize = 16;
constexpr quint32 kHeaderBytesAfterRIFFSize = 36; // "WAVE", the format chunk, the data chunk header
// The RIFF sizes are 32-bit: the data may not pass this.
constexpr quint64 kMaxDataBytes = std::numeric_limits<quint32>::max() - kHeaderBytesAfterRIFFSize;

template <typename T> void appendLittleEndian(QByteArray& bytes, T value) {
    const T stored = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char*>(&stored), sizeof stored);
}

} // namespace

bool WaveFileWriter::open(const QString& path, int sampleRate, int channelCount) {
    if (sampleRate <= 0 || channelCount <= 0)
        return false;
    file_.setFileName(path);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    sampleRate_ = sampleRate;
    channelCount_ = channelCount;
    dataBytes_ = 0;
    return writeHeader();
}

bool WaveFileWriter::append(std::span<const qint16> samples) {
    if (!file_.isOpen())
        return false;
    const quint64 bytes = quint64(samples.size()) * kBytesPerSample;
    if (dataBytes_ + bytes > kMaxDataBytes)
        return false;
    QByteArray data;
    data.reserve(qsizetype(bytes));
    for (qint16 sample : samples)
        appendLittleEndian(data, sample);
    if (file_.write(data) != data.size())
        return false;
    dataBytes_ += bytes;
    return true;
}

bool WaveFileWriter::finish() {
    if (!file_.isOpen())
        return false;
    const bool written = file_.seek(0) && writeHeader() && file_.flush();
    file_.close();
    return written && file_.error() == QFileDevice::NoError;
}

bool WaveFileWriter::writeHeader() {
    const quint16 blockAlign = quint16(channelCount_ * kBytesPerSample);
    QByteArray header;
    header.append("RIFF");
    appendLittleEndian(header, quint32(kHeaderBytesAfterRIFFSize + dataBytes_));
    header.append("WAVEfmt ");
    appendLittleEndian(header, kFormatChunkSize);
    appendLittleEndian(header, kPCMFormat);
    appendLittleEndian(header, quint16(channelCount_));
    appendLittleEndian(header, quint32(sampleRate_));
    appendLittleEndian(header, quint32(sampleRate_) * blockAlign);
    appendLittleEndian(header, blockAlign);
    appendLittleEndian(header, quint16(kBitsPerSample));
    header.append("data");
    appendLittleEndian(header, quint32(dataBytes_));
    return file_.write(header) == header.size();
}

} // namespace tavrin
