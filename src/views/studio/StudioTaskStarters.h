#pragma once

#include "model/VideoAsset.h"

#include <QStringList>

namespace tavrin {

class StudioViewModel;

// Buttons that ask the controller for work it must await start it here and return at once;
// the work shows through the controller's activity and alert. Each task holds the
// controller weakly.

// Imports the recordings into the open project.
void startImportVideos(StudioViewModel& studio, QStringList filePaths);
// Points the clip at another recording.
void startRelinkAsset(StudioViewModel& studio, VideoAsset clip, QString filePath);

} // namespace tavrin
