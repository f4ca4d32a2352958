#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrin::fixtures {

// What the ffprobe command-line tool reports of a file (its "format" and "streams", as
// JSON), an independent check on what we write; nothing when the tool is not installed.
std::optional<QJsonObject> ffprobeReport(const QString& path);

// The first stream of a type ("video", "audio") in such a report, or an empty object.
QJsonObject streamOfType(const QJsonObject& report, const QString& type);

// The four-letter types of the file's top-level MP4 boxes, in file order.
QStringList topLevelBoxes(const QString& path);

} // namespace tavrin::fixtures
