#pragma once

namespace tavrin {

// How light beyond standard range is brought into it: the identity up to a knee, then a
// logarithmic roll-off that leaves the knee with no kink and reaches standard white exactly
// at the picture's peak. Light is relative, 1 being reference white in and white out.
//
// The roll-off is ITU-R BT.2446 method C's, k2 ln(light / knee - k3) + k4, its constants set
// by the picture's own peak (no kink at the knee, white at the peak): it keeps a slope up to
// the peak, so highlights keep their order and steps all the way to white. BT.2390's spline
// ends flat (600 to 1000 cd/m² within one code value), and its knee falls as the peak rises.
class ToneCurve {
public:
    // The knee's code value (BT.1886, light to the power 1/2.4): about 137 cd/m² of a
    // reference white at 203, well above the 75 % bars and skin.
    static constexpr double kKnee = 0.85;

    // peak: the brightest light of the picture, relative; at least 1.
    explicit ToneCurve(double peak);

    // Light out (0 to 1) for light in; from the peak on, white.
    double operator()(double light) const;

private:
    double knee_;
    double peak_;
    // The roll-off is knee + scale ln(1 + (light - knee) / scale): its slope halves at
    // `scale` above the knee. 0: no room to roll off.
    double scale_;
};

} // namespace tavrin
