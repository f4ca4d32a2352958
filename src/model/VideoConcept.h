#pragma once

#include "model/RecordField.h"
#include "model/ValueEquality.h"

#include <QString>

#include <optional>

namespace tavrin {

// One proposed idea for the video. Its id is the upper-case text of a UUID and keys the
// plan cache and the project's chosen concept.
struct VideoConcept {
    QString id;
    QString name;
    QString summary;
    QString hook;
    QString script;
    double suggestedDuration = 0;
    std::optional<QString> footageNote;

    static constexpr auto fields() {
        return std::tuple{
            field("id", &VideoConcept::id),
            field("name", &VideoConcept::name),
            field("summary", &VideoConcept::summary),
            field("hook", &VideoConcept::hook),
            field("script", &VideoConcept::script),
            field("suggestedDuration", &VideoConcept::suggestedDuration),
            field("footageNote", &VideoConcept::footageNote),
        };
    }

    friend bool operator==(const VideoConcept& a, const VideoConcept& b) {
        return valuesEqual(a, b);
    }
};

} // namespace tavrin
