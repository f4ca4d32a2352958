#pragma once

#include "ai/vendors/AIUsage.h"
#include "model/FootageAnalysis.h"
#include "model/VideoConcept.h"

#include <QList>

#include <optional>

namespace tavrin {

// The result of one footage analysis, for the caller to store.
struct AnalysisOutcome {
    FootageAnalysis analysis;
    QList<VideoConcept> concepts; // at most three
    std::optional<AIUsage> usage;
};

} // namespace tavrin
