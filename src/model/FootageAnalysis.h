#pragma once

#include "model/AnalyzedMoment.h"
#include "model/RecordField.h"
#include "model/ValueEquality.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace tavrin {

// The result of one analysis of the project's footage.
struct FootageAnalysis {
    QString summary;
    QList<AnalyzedMoment> moments;
    QList<QString> uncertainties;
    QList<QString> missingFootage;
    int frameCount = 0;
    QString providerID;
    QString model;
    QDateTime date;
    bool isAIGenerated = false;

    static constexpr auto fields() {
        return std::tuple{
            field("summary", &FootageAnalysis::summary),
            field("moments", &FootageAnalysis::moments),
            field("uncertainties", &FootageAnalysis::uncertainties),
            field("missingFootage", &FootageAnalysis::missingFootage),
            field("frameCount", &FootageAnalysis::frameCount),
            field("providerID", &FootageAnalysis::providerID),
            field("model", &FootageAnalysis::model),
            field("date", &FootageAnalysis::date),
            field("isAIGenerated", &FootageAnalysis::isAIGenerated),
        };
    }

    friend bool operator==(const FootageAnalysis& a, const FootageAnalysis& b) {
        return valuesEqual(a, b);
    }
};

} // namespace tavrin
