#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>

namespace tavrin::fixtures {

// The boxes of an MP4/MOV file, read into memory, for crafting the damaged or hostile
// headers that other writers may produce out of a generated fixture.
class MovieBoxes {
public:
    // One box's contents: from after its header to its end, as byte offsets in the file.
    struct Box {
        qsizetype contents = 0;
        qsizetype end = 0;
    };

    // Reads the file; throws std::runtime_error when it cannot.
    explicit MovieBoxes(const QString& path);

    // The first box along the path of types, e.g. {"moov", "trak", "tkhd"}; throws
    // std::runtime_error when there is none.
    Box find(const QList<QByteArray>& path) const;

    std::uint8_t byteAt(qsizetype offset) const;
    void setUInt16(qsizetype offset, std::uint16_t value);
    void setUInt32(qsizetype offset, std::uint32_t value);

    // Writes the bytes back over the file.
    void save() const;

private:
    QString path_;
    QByteArray data_;
};

// Overwrites the first track's display matrix, in file order a b u / c d v / x y w (a to d,
// x and y in 16.16 fixed point; u, v and w in 2.30).
void setTrackMatrix(const QString& path, const std::array<std::uint32_t, 9>& matrix);

// Overwrites the stored picture size in the first track's first sample entry.
void setSampleEntrySize(const QString& path, std::uint16_t width, std::uint16_t height);

} // namespace tavrin::fixtures
