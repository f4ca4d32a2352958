#include "studio/StudioViewModel.h"

#include "studio/AppState.h"

namespace tavrin {

void StudioViewModel::requestTranscription() {}

void StudioViewModel::runTranscription(QList<VideoAsset>, const QString&, const QString&) {}

void StudioViewModel::refreshAutoCaptions() {}

} // namespace tavrin
