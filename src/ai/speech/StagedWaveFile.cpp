#include "ai/speech/StagedWaveFile.h"

#include "storage/FileOperationError.h"

#include <QList>
#include <QtEndian>

#include <span>
#include <utility>

namespace tavrin {
namespace {

constexpr int kMonoChannels = 1;
constexpr qsizetype kBytesPerSample = 2;

} // namespace

StagedWaveFile::StagedWaveFile(QString destination, int sampleRate)
    : staged_(std::move(destination)) {
    if (!writer_.open(staged_.path(), sampleRate, kMonoChannels))
        fail();
}

void StagedWaveFile::appendLittleEndianSamples(QByteArrayView bytes) {
    leftover_.append(bytes.data(), bytes.size());
    const qsizetype count = leftover_.size() / kBytesPerSample;
    QList<qint16> samples(count);
    for (qsizetype i = 0; i < count; ++i)
        samples[i] = qFromLittleEndian<qint16>(leftover_.constData() + i * kBytesPerSample);
    leftover_.remove(0, count * kBytesPerSample);
    if (!writer_.append(std::span<const qint16>(samples.constData(), size_t(count))))
        fail();
    sampleCount_ += count;
}

void StagedWaveFile::commit() {
    if (!writer_.finish())
        fail();
    staged_.commit();
}

void StagedWaveFile::fail() const {
    throw FileOperationError(FileOperationError::Kind::writeFile, staged_.destination(),
                             QStringLiteral("cannot write the audio file"));
}

} // namespace tavrin
