#pragma once

namespace tavrin {

// How light beyond standard range is brought into it: the identity up to a knee, then a
// smooth roll-off that reaches standard white exactly at the picture's peak, with no kink
// at the knee and none at the peak. Light is relative, 1 being reference white in and
// white out. The curve is shaped on the output's code values (light to the power 1/2.4):
// there equal steps look alike, so the knee sits at one visible level whatever the peak.
class ToneCurve {
public:
    // Below this code value (about 137 cd/m² of a reference white at 203) light comes back
    // as it went in: well above the 75 % bars and skin, yet it leaves reference white at
    // some 95 % of white, with highlights in the steps above it.
    static constexpr double kKnee = 0.85;

    // peak: the brightest light of the picture, relative; at least 1.
    explicit ToneCurve(double peak);

    // Light out (0 to 1) for light in; beyond the peak, white.
    double operator()(double light) const;

private:
    // The peak and the roll-off's exponent, on code values.
    double peakCode_;
    double exponent_;
};

} // namespace tavrin
