#pragma once

#include <QImage>
#include <QString>

namespace tavrin {

// One upright still of a movie at a time, fitted into maxDimension x maxDimension and
// never enlarged. Opens the file for this one still. Throws MediaError when the movie
// cannot be opened or no frame can be decoded.
QImage frameImage(const QString& videoPath, double seconds, double maxDimension);

} // namespace tavrin
