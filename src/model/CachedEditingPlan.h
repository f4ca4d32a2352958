#pragma once

#include "model/EditingPlan.h"
#include "model/RecordField.h"
#include "model/ValueEquality.h"

#include <QDateTime>
#include <QString>

namespace tavrin {

// A plan received from the AI, kept as received (before repairs) for reuse while the
// signature of its inputs is unchanged.
struct CachedEditingPlan {
    QString signature;
    EditingPlan plan;
    QString model;
    QDateTime date;

    static constexpr auto fields() {
        return std::tuple{
            field("signature", &CachedEditingPlan::signature),
            field("plan", &CachedEditingPlan::plan),
            field("model", &CachedEditingPlan::model),
            field("date", &CachedEditingPlan::date),
        };
    }

    friend bool operator==(const CachedEditingPlan& a, const CachedEditingPlan& b) {
        return valuesEqual(a, b);
    }
};

} // namespace tavrin
