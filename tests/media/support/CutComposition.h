#pragma once

#include "media/composition/BuiltComposition.h"
#include "model/AudioSettings.h"
#include "model/FramingMode.h"
#include "model/TransitionStyle.h"

#include <QList>
#include <QSizeF>
#include <QString>

#include <optional>

namespace tavrin::fixtures {

// One cut of a file, as a timeline would ask for it.
struct FixtureCut {
    QString path;
    double start = 0;
    double end = 0;
    FramingMode framing = FramingMode::fit;
    double offsetX = 0;
    double offsetY = 0;
    bool muted = false;
};

struct FixtureTimeline {
    QList<FixtureCut> cuts;
    QSizeF renderSize = QSizeF(1080, 1920);
    TransitionStyle transition = TransitionStyle::cut;
    AudioSettings audio;
    std::optional<QString> voiceover;
};

// The composition of those cuts, built by the composition service over the probing loader
// exactly as a project export builds it.
BuiltComposition composeCuts(const FixtureTimeline& timeline);
// Cut after cut at 1080 x 1920 with hard cuts and the clips' own sound.
BuiltComposition composeCuts(const QList<FixtureCut>& cuts);

} // namespace tavrin::fixtures
