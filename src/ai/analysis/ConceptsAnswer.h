#pragma once

#include "ai/vendors/AIUsage.h"
#include "model/VideoConcept.h"

#include <QList>

#include <optional>

namespace tavrin {

// The concepts a provider proposed, converted, and what asking cost.
struct ConceptsAnswer {
    QList<VideoConcept> concepts; // at most three
    std::optional<AIUsage> usage;
};

} // namespace tavrin
