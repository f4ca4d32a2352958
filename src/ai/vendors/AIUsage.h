#pragma once

#include <QtGlobal>

namespace tavrin {

// Token counts of one answer, as the vendor reports them.
struct AIUsage {
    qint64 inputTokens = 0;
    qint64 outputTokens = 0;

    bool operator==(const AIUsage&) const = default;
};

} // namespace tavrin
