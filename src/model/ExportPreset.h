#pragma once

#include "model/RecordField.h"
#include "model/SafeArea.h"
#include "model/ValueEquality.h"

#include <QList>
#include <QString>

namespace tavrin {

// A target platform and the safe area its own buttons and product card leave free.
// Presets differ in nothing else; projects and export records keep only the id.
struct ExportPreset {
    QString id;
    QString name;
    SafeArea safeArea;
    QString note;

    static constexpr auto fields() {
        return std::tuple{
            field("id", &ExportPreset::id),
            field("name", &ExportPreset::name),
            field("safeArea", &ExportPreset::safeArea),
            field("note", &ExportPreset::note),
        };
    }

    friend bool operator==(const ExportPreset& a, const ExportPreset& b) {
        return valuesEqual(a, b);
    }

    // The built-in presets, in the order the pickers show them.
    static const QList<ExportPreset>& all();
    // The preset with exactly this id, else the Custom preset.
    static ExportPreset presetForID(const QString& id);
};

} // namespace tavrin
