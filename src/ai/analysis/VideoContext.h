#pragma once

#include "model/Transcript.h"
#include "model/VideoAsset.h"

#include <QList>
#include <QMap>
#include <QString>

namespace tavrin {

// What every AI prompt is built from, taken from the open project just before a request.
struct VideoContext {
    QString productName;
    QString productDetails;
    QList<VideoAsset> assets; // project order; positions give the clip aliases
    double targetDuration = 0;
    QString templateName;
    double maxCutLength = 0;
    QString language;
    QMap<QString, Transcript> transcripts; // keyed by clip alias
};

} // namespace tavrin
