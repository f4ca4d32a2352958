#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tavrin {

// The whole content of a regular file of at most `limit` bytes; none for anything else.
// The file is opened without following a link at its name and without waiting for a
// writer, so a FIFO, a device or a link cannot hold the caller up or lead elsewhere.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 limit);

} // namespace tavrin
