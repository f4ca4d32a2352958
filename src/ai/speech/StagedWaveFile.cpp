#include "ai/speech/StagedWaveFile.h"

#include "storage/FileOperationError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QtEndian>

#include <cstdio>
#include <span>
#include <utility>

namespace tavrin {
namespace {

constexpr int kMonoChannels = 1;
constexpr qsizetype kBytesPerSample = 2;

// A rename replaces the file at the destination in one step, so a reader sees the old file
// or the whole new one.
bool moveIntoPlace(const QString& from, const QString& to) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace

StagedWaveFile::StagedWaveFile(QString destination, int sampleRate)
    : destination_(std::move(destination)) {
    const QFileInfo target(destination_);
    staged_.setFileTemplate(target.dir().filePath(QStringLiteral(".") + target.completeBaseName() +
                                                  QStringLiteral("-XXXXXX.part")));
    if (!staged_.open())
        fail();
    staged_.close();
    if (!writer_.open(staged_.fileName(), sampleRate, kMonoChannels))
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
    if (!writer_.finish() || !moveIntoPlace(staged_.fileName(), destination_))
        fail();
}

void StagedWaveFile::fail() const {
    throw FileOperationError(FileOperationError::Kind::writeFile, destination_,
                             QStringLiteral("cannot write the audio file"));
}

} // namespace tavrin
