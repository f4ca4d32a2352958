#include "studio/StudioViewModel.h"

#include "studio/AppState.h"

namespace tavrin {

void StudioViewModel::createStandardEdit(const QString&) {}

void StudioViewModel::applyTimeline(QList<VideoSegment>, QList<CaptionSegment>) {}

} // namespace tavrin
