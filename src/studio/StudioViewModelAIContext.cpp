#include "studio/StudioViewModel.h"

#include "studio/AppState.h"

namespace tavrin {

VideoContext StudioViewModel::makeVideoContext() const {
    return {};
}

void StudioViewModel::recordUsage(const std::optional<AIUsage>&, const QString&) {}

std::optional<QString> StudioViewModel::costWarning(qint64, qint64, const QString&) const {
    return {};
}

} // namespace tavrin
