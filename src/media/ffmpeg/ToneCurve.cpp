#include "media/ffmpeg/ToneCurve.h"

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {

// BT.1886's display gamma, which takes code values to light and back.
constexpr double kGamma = 2.4;

// A peak this close to white leaves nothing to roll off.
constexpr double kLeastHeadroom = 1e-9;
constexpr int kHalvings = 100;

double rise(double scale, double above) {
    return scale * std::log1p(above / scale);
}

// The roll-off's scale, found by halving: s ln(1 + span / s) grows with s from 0 toward the
// span (the identity), so one s reaches white at the peak.
double scaleFor(double knee, double peak) {
    const double span = peak - knee;
    const double wanted = 1 - knee;
    double low = 0;
    double high = 1;
    while (rise(high, span) < wanted)
        high *= 2;
    for (int step = 0; step < kHalvings; ++step) {
        const double middle = (low + high) / 2;
        (rise(middle, span) < wanted ? low : high) = middle;
    }
    return high;
}

} // namespace

ToneCurve::ToneCurve(double peak)
    : knee_(std::pow(kKnee, kGamma)), peak_(std::max(peak, 1.0)),
      scale_(peak_ - 1 > kLeastHeadroom ? scaleFor(knee_, peak_) : 0) {}

double ToneCurve::operator()(double light) const {
    if (light <= knee_)
        return light;
    if (light >= peak_ || scale_ == 0)
        return std::min(light, 1.0);
    return std::min(knee_ + rise(scale_, light - knee_), 1.0);
}

} // namespace tavrin
