#include "studio/StudioViewModel.h"

#include "studio/AppState.h"

namespace tavrin {

void StudioViewModel::requestAnalysis() {}

void StudioViewModel::runAnalysis(std::shared_ptr<AIProvider>, const QString&) {}

} // namespace tavrin
