#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace tavrin {

// The one text form of an id: 36 characters, upper-case hexadecimal digits in groups of
// 8-4-4-4-12. It names project folders, copied recordings and thumbnails and keys transcripts.
QString uuidText(const QUuid& id);

// Reads exactly the 8-4-4-4-12 form, in either letter case; braces or any other text give none.
std::optional<QUuid> uuidFromText(const QString& text);

} // namespace tavrin
