#pragma once

#include "model/RecordField.h"
#include "model/ValueEquality.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

namespace tavrin {

// One finished export, added at the head of the project's list when an export succeeds.
struct ExportRecord {
    QUuid id;
    QDateTime date;
    QString filePath;
    QString presetID;
    double duration = 0;
    int width = 0;
    int height = 0;
    qint64 fileSizeBytes = 0;

    static constexpr auto fields() {
        return std::tuple{
            field("id", &ExportRecord::id),
            field("date", &ExportRecord::date),
            field("filePath", &ExportRecord::filePath),
            field("presetID", &ExportRecord::presetID),
            field("duration", &ExportRecord::duration),
            field("width", &ExportRecord::width),
            field("height", &ExportRecord::height),
            field("fileSizeBytes", &ExportRecord::fileSizeBytes),
        };
    }

    friend bool operator==(const ExportRecord& a, const ExportRecord& b) {
        return valuesEqual(a, b);
    }
};

} // namespace tavrin
