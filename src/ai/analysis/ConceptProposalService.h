#pragma once

#include "ai/analysis/ConceptsAnswer.h"
#include "ai/analysis/VideoContext.h"
#include "ai/vendors/AIProviderChoice.h"
#include "model/FootageAnalysis.h"

#include <stop_token>

namespace tavrin {

// Asks a provider for three new concepts built on an earlier analysis of the footage,
// without sending any frames.
class ConceptProposalService {
public:
    explicit ConceptProposalService(AIProviderChoice choice);

    // Keeps the first three proposals, repaired as the analysis's are. Blocks until the
    // provider answers; throws its errors, Cancelled, or malformedResponse.
    ConceptsAnswer proposeConcepts(const FootageAnalysis& analysis, const VideoContext& context,
                                   std::stop_token token) const;

private:
    AIProviderChoice choice_;
};

} // namespace tavrin
