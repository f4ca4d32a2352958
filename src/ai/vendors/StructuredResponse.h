#pragma once

#include "ai/vendors/AIUsage.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tavrin {

// The model's answer text (UTF-8, not yet decoded), its token counts when the vendor
// states both, and the model that answered.
struct StructuredResponse {
    QByteArray json;
    std::optional<AIUsage> usage;
    QString model;

    bool operator==(const StructuredResponse&) const = default;
};

} // namespace tavrin
