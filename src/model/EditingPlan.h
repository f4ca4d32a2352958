#pragma once

#include "model/RecordField.h"
#include "model/ValueEquality.h"

#include <QList>
#include <QString>

namespace tavrin {

// An AI editing plan exactly as received. Its JSON form is also the answer format of the
// plan request: cuts name recordings by alias ("clip-1"...) in clip seconds, overlays lie
// in timeline seconds.
struct EditingPlan {
    struct Cut {
        QString clip;
        double start = 0;
        double end = 0;
        QString purpose;

        static constexpr auto fields() {
            return std::tuple{
                field("clip", &Cut::clip),
                field("start", &Cut::start),
                field("end", &Cut::end),
                field("purpose", &Cut::purpose),
            };
        }

        friend bool operator==(const Cut& a, const Cut& b) { return valuesEqual(a, b); }
    };

    struct Overlay {
        QString text;
        double start = 0;
        double end = 0;

        static constexpr auto fields() {
            return std::tuple{
                field("text", &Overlay::text),
                field("start", &Overlay::start),
                field("end", &Overlay::end),
            };
        }

        friend bool operator==(const Overlay& a, const Overlay& b) { return valuesEqual(a, b); }
    };

    QList<Cut> cuts;
    QList<Overlay> overlays;
    QString notes;

    static constexpr auto fields() {
        return std::tuple{
            field("cuts", &EditingPlan::cuts),
            field("overlays", &EditingPlan::overlays),
            field("notes", &EditingPlan::notes),
        };
    }

    friend bool operator==(const EditingPlan& a, const EditingPlan& b) { return valuesEqual(a, b); }
};

} // namespace tavrin
