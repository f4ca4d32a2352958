#pragma once

#include "model/SafeArea.h"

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

    bool operator==(const ExportPreset&) const = default;

    // The built-in presets, in the order the pickers show them.
    static const QList<ExportPreset>& all();
    // The preset with exactly this id, else the Custom preset.
    static ExportPreset presetForID(const QString& id);
};

} // namespace tavrin
