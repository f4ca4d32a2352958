#pragma once

#include "media/composition/VideoInstruction.h"

#include <QList>
#include <QSizeF>

namespace tavrin {

// How the composition's video tracks become output frames: the frame size, the frame
// rate and one instruction per stretch of time. The instructions lie in time order and
// tile [0, duration) without gaps or overlaps.
struct VideoComposition {
    // Colour code points of ITU-T H.273 (the values FFmpeg's AVColorPrimaries,
    // AVColorTransferCharacteristic and AVColorSpace use); 1 is ITU-R BT.709 in all three.
    static constexpr int kBT709 = 1;
    struct ColorDescription {
        int primaries = kBT709;
        int transferCharacteristics = kBT709;
        int matrixCoefficients = kBT709;
        friend bool operator==(const ColorDescription&, const ColorDescription&) = default;
    };

    QSizeF renderSize;
    MediaTime frameDuration;
    QList<VideoInstruction> instructions;
    ColorDescription color;

    // The instruction whose range holds time, or nullptr outside [0, duration).
    const VideoInstruction* instructionAt(const MediaTime& time) const;
};

} // namespace tavrin
