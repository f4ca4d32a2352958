#pragma once

#include "ai/vendors/AIUsage.h"
#include "model/EditingPlan.h"

#include <optional>

namespace tavrin {

// The editing plan a provider answered, decoded but not yet validated, and what asking cost.
struct PlanAnswer {
    EditingPlan plan;
    std::optional<AIUsage> usage;
};

} // namespace tavrin
