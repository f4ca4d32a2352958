#pragma once

#include "ai/analysis/VideoContext.h"
#include "ai/vendors/AIProviderChoice.h"
#include "model/FootageAnalysis.h"
#include "model/VideoAsset.h"
#include "model/VideoConcept.h"

#include <QList>
#include <QString>

namespace tavrin {

// What an editing-plan job carries, fixed when it starts: the plan is asked, validated and
// cached from these values, whatever the project holds by the time the answer arrives.
struct EditingPlanRequest {
    VideoConcept videoConcept;
    FootageAnalysis analysis;
    AIProviderChoice choice;
    VideoContext context;
    QList<VideoAsset> assets;
    double targetDuration = 0;
    QString signature;
};

} // namespace tavrin
