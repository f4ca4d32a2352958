#include "studio/StudioViewModel.h"

#include "studio/AppState.h"

namespace tavrin {

Async<void> StudioViewModel::importVideos(QStringList) {
    co_return;
}

void StudioViewModel::removeAsset(const VideoAsset&) {}

void StudioViewModel::applyTemplate(const QString&) {}

bool StudioViewModel::isAssetMissing(const VideoAsset&) const {
    return false;
}

std::optional<QString> StudioViewModel::thumbnailURL(const VideoAsset&) const {
    return {};
}

Async<void> StudioViewModel::relinkAsset(VideoAsset, QString) {
    co_return;
}

void StudioViewModel::addClipToTimeline(const VideoAsset&) {}

void StudioViewModel::addTextOverlay() {}

void StudioViewModel::removeCaption(const QUuid&) {}

void StudioViewModel::saveSubtitles(const QString&) {}

void StudioViewModel::removeSegment(const QUuid&) {}

void StudioViewModel::moveSegment(const QUuid&, int) {}

void StudioViewModel::updateSegment(const QUuid&, std::optional<double>, std::optional<double>) {}

} // namespace tavrin
