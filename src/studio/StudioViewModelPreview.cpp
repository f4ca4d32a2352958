#include "studio/StudioViewModel.h"

#include "studio/AppState.h"

namespace tavrin {

void StudioViewModel::renderCaptions() {}

void StudioViewModel::refreshAssetLocations() {}

void StudioViewModel::rebuildPreview(bool) {}

MainTask StudioViewModel::runPreviewBuild(StudioProject, ProjectStore, SafeArea, bool,
                                          std::stop_token) {
    co_return;
}

void StudioViewModel::observePlayer() {}

void StudioViewModel::setPreviewPresetID(const QString& presetID) {
    previewPresetID_ = presetID;
    emit previewPresetIDChanged();
}

void StudioViewModel::seek(double) {}

void StudioViewModel::togglePlayback() {}

} // namespace tavrin
