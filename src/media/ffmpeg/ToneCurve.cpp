#include "media/ffmpeg/ToneCurve.h"

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {

// BT.1886's display gamma, which takes code values to light and back.
constexpr double kGamma = 2.4;

} // namespace

// Above the knee the code value is k + (1 - k) (1 - (1 - t)^n), t going from 0 at the knee
// to 1 at the peak: n = (peak - k) / (1 - k) makes its slope 1 at the knee, and it is flat
// at the peak. With the peak at white (n = 1) it is the identity, clipped.
ToneCurve::ToneCurve(double peak)
    : peakCode_(std::pow(std::max(peak, 1.0), 1 / kGamma)),
      exponent_((peakCode_ - kKnee) / (1 - kKnee)) {}

double ToneCurve::operator()(double light) const {
    const double code = std::pow(std::max(light, 0.0), 1 / kGamma);
    if (code <= kKnee)
        return light;
    const double t = std::min((code - kKnee) / (peakCode_ - kKnee), 1.0);
    const double mapped = kKnee + (1 - kKnee) * (1 - std::pow(1 - t, exponent_));
    return std::pow(mapped, kGamma);
}

} // namespace tavrin
