/*
 * Reads a WAV file with a plain 44-byte header and works out its length in seconds from the
 * header's numbers.
 */
#include "ai/support/WaveFileInfo.h"

#include <QFile>
#include <QtEndian>

namespace tavrin::testing {
namespace {

constexpr int kHeaderSize = 44;

template <typename T> T littleEndianAt(const QByteArray& bytes, int offset) {
    return qFromLittleEndian<T>(bytes.constData() + offset);
}

} // namespace

double WaveFileInfo::seconds() const {
    // 16-bit stereo has 4 bytes a frame, so 176400 bytes at 44100 Hz last 1 second; a zero rate or
    // frame size gives 0.
    const int bytesPerFrame = channelCount * bitsPerSample / 8;
    return bytesPerFrame > 0 && sampleRate > 0 ? double(dataSize) / bytesPerFrame / sampleRate : 0;
}

std::optional<WaveFileInfo> WaveFileInfo::read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // The fixed offsets below hold only when a 16-byte fmt chunk is directly followed by data.
    if (bytes.size() < kHeaderSize || !bytes.startsWith("RIFF") || bytes.mid(8, 8) != "WAVEfmt " ||
        bytes.mid(36, 4) != "data")
        return std::nullopt;
    WaveFileInfo info;
    info.riffSize = littleEndianAt<quint32>(bytes, 4);
    info.channelCount = littleEndianAt<quint16>(bytes, 22);
    info.sampleRate = int(littleEndianAt<quint32>(bytes, 24));
    info.bitsPerSample = littleEndianAt<quint16>(bytes, 34);
    info.dataSize = littleEndianAt<quint32>(bytes, 40);
    info.fileSize = bytes.size();
    info.data = bytes.mid(kHeaderSize);
    return info;
}

} // namespace tavrin::testing
