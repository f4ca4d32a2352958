#pragma once

#include "model/CaptionSegment.h"
#include "model/EditingPlan.h"
#include "model/UserFacingError.h"
#include "model/VideoAsset.h"
#include "model/VideoSegment.h"

#include <QList>
#include <QStringList>

namespace tavrin {

// Turns an AI editing plan into cuts and overlay captions that always play, repairing
// what it can and saying so in plain-sentence notes; fails only when no cut is left.
class EditingPlanValidator {
public:
    class ValidationError : public UserFacingError {
    public:
        enum class Kind { nothingUsable };

        explicit ValidationError(Kind kind = Kind::nothingUsable) : kind_(kind) {}
        Kind kind() const { return kind_; }
        QString message() const override;

    private:
        Kind kind_;
    };

    struct ValidatedPlan {
        QList<VideoSegment> cuts;
        QList<CaptionSegment> overlays;
        QStringList notes;
    };

    static ValidatedPlan validatePlan(const EditingPlan& plan, const QList<VideoAsset>& assets,
                                      double targetDuration);

    // Places the overlays on a timeline of the given length; appends its note to `notes`.
    static QList<CaptionSegment> placeOverlays(const QList<EditingPlan::Overlay>& overlays,
                                               QStringList& notes, double timelineLength);
};

} // namespace tavrin
