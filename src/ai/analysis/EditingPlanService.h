#pragma once

#include "ai/analysis/PlanAnswer.h"
#include "ai/analysis/VideoContext.h"
#include "ai/vendors/AIProviderChoice.h"
#include "model/FootageAnalysis.h"
#include "model/VideoConcept.h"

#include <stop_token>

namespace tavrin {

// Asks a provider for the editing plan of a chosen concept, built on the analysis of the
// footage, without sending any frames.
class EditingPlanService {
public:
    explicit EditingPlanService(AIProviderChoice choice);

    // The plan as decoded; the caller validates it against the clips. Blocks until the
    // provider answers; throws its errors, Cancelled, or malformedResponse.
    PlanAnswer requestPlan(const VideoConcept& chosen, const FootageAnalysis& analysis,
                           const VideoContext& context, std::stop_token token) const;

private:
    AIProviderChoice choice_;
};

} // namespace tavrin
