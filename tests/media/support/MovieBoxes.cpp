/*
 * Finds boxes in a movie file held in memory, patches header fields and writes the bytes back.
 * Fields are overwritten in place at their own width, so the file keeps its length and its box
 * sizes and offsets stay valid. The two free functions both load, find, overwrite and save;
 * nothing reaches the disk before save().
 */
#include "media/support/MovieBoxes.h"

#include <QFile>

#include <stdexcept>

namespace tavrin::fixtures {

namespace {

constexpr qsizetype kHeaderSize = 8;
constexpr qsizetype kLargeHeaderSize = 16;
// A full box starts its contents with a version byte and three bytes of flags.
constexpr qsizetype kFullBoxHeader = 4;
// tkhd: times, track id and duration (32 or 64 bits by version), then reserved words,
// layer, group, volume and reserved bytes before the matrix.
constexpr qsizetype kMatrixOffsetVersion0 = kFullBoxHeader + 20 + 16;
// Two times and the duration grow to 64 bits, 12 bytes more in all, so the matrix starts at 52
// instead of 40.
constexpr qsizetype kMatrixOffsetVersion1 = kFullBoxHeader + 32 + 16;
// stsd: a full box with an entry count; a visual sample entry keeps its width and height
// after its own header and 24 bytes of reference index and reserved fields.
constexpr qsizetype kFirstSampleEntry = kFullBoxHeader + 4;
constexpr qsizetype kSampleEntryWidth = kHeaderSize + 24;

quint64 bigEndian(const QByteArray& data, qsizetype offset, int bytes) {
    quint64 value = 0;
    for (int i = 0; i < bytes; ++i)
        value = value << 8 | static_cast<quint8>(data[offset + i]);
    return value;
}

} // namespace

MovieBoxes::MovieBoxes(const QString& path) : path_(path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read fixture");
    data_ = file.readAll();
}

MovieBoxes::Box MovieBoxes::find(const QList<QByteArray>& path) const {
    // The search range starts as the whole file and narrows to the contents of each match in turn.
    Box within{0, data_.size()};
    for (const QByteArray& type : path) {
        bool found = false;
        for (qsizetype offset = within.contents; offset + kHeaderSize <= within.end;) {
            quint64 size = bigEndian(data_, offset, 4);
            qsizetype header = kHeaderSize;
            // A size of 1 means that the real size follows the type as a 64-bit number, which
            // makes the header 16 bytes long.
            if (size == 1) {
                size = bigEndian(data_, offset + kHeaderSize, 8);
                header = kLargeHeaderSize;
            } else if (size == 0) {
                // A size of 0 means the box runs to the end, here the end of the enclosing range.
                size = static_cast<quint64>(within.end - offset);
            }
            // A size below the header's own or past the enclosing end cannot be walked over, so
            // the search of this level stops and the type counts as not found.
            if (size < static_cast<quint64>(header) ||
                size > static_cast<quint64>(within.end - offset))
                break;
            if (data_.mid(offset + 4, 4) == type) {
                // A box at offset 100 with size 92 gives contents 108 and end 192. The choice is
                // final: if this box lacks the next type, later boxes of the same type are not
                // tried.
                within = {offset + header, offset + static_cast<qsizetype>(size)};
                found = true;
                break;
            }
            offset += static_cast<qsizetype>(size);
        }
        if (!found)
            throw std::runtime_error("fixture box not found: " + type.toStdString());
    }
    return within;
}

std::uint8_t MovieBoxes::byteAt(qsizetype offset) const {
    return static_cast<std::uint8_t>(data_[offset]);
}

void MovieBoxes::setUInt16(qsizetype offset, std::uint16_t value) {
    data_[offset] = static_cast<char>(value >> 8);
    data_[offset + 1] = static_cast<char>(value);
}

void MovieBoxes::setUInt32(qsizetype offset, std::uint32_t value) {
    setUInt16(offset, static_cast<std::uint16_t>(value >> 16));
    setUInt16(offset + 2, static_cast<std::uint16_t>(value));
}

void MovieBoxes::save() const {
    QFile file(path_);
    if (!file.open(QIODevice::WriteOnly) || file.write(data_) != data_.size())
        throw std::runtime_error("cannot write fixture");
}

void setTrackMatrix(const QString& path, const std::array<std::uint32_t, 9>& matrix) {
    MovieBoxes boxes(path);
    const qsizetype header = boxes.find({"moov", "trak", "tkhd"}).contents;
    // The version is the first byte of the contents and decides how wide the fields before the
    // matrix are.
    qsizetype offset =
        header + (boxes.byteAt(header) == 1 ? kMatrixOffsetVersion1 : kMatrixOffsetVersion0);
    for (const std::uint32_t entry : matrix) {
        boxes.setUInt32(offset, entry);
        offset += 4;
    }
    boxes.save();
}

void setSampleEntrySize(const QString& path, std::uint16_t width, std::uint16_t height) {
    MovieBoxes boxes(path);
    const qsizetype entry =
        boxes.find({"moov", "trak", "mdia", "minf", "stbl", "stsd"}).contents + kFirstSampleEntry;
    boxes.setUInt16(entry + kSampleEntryWidth, width);
    boxes.setUInt16(entry + kSampleEntryWidth + 2, height);
    boxes.save();
}

} // namespace tavrin::fixtures
