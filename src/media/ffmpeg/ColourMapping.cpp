#include "media/ffmpeg/ColourMapping.h"

#include "media/ffmpeg/ToneCurve.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace tavrin {

namespace {

// Light indexes the tables by its float's exponent and leading mantissa bits: steps of
// equal ratio from 2^-24 (far below an 8-bit code step) up to 2^8 (above PQ's peak).
constexpr std::uint32_t kLowestLight = std::uint32_t(127 - 24) << 23;
constexpr int kOctaves = 32;
// 256 steps an octave (0.3 %) for the smooth gains, 512 for the code values.
constexpr int kGainShift = 23 - 8;
constexpr int kCodeShift = 23 - 9;
constexpr int kGainEntries = kOctaves << 8;
constexpr int kCodeEntries = kOctaves << 9;

constexpr int kInputShift = 4;
constexpr double kInputScale = 1.0 / ((1 << 12));

constexpr double kGamma = 2.4;
constexpr double kCodeMax = 255;

// ITU-R BT.2100: HLG's inverse OETF, its system gamma at a 1000 cd/m² display, PQ's EOTF.
constexpr double kHlgA = 0.17883277;
constexpr double kHlgB = 0.28466892;
constexpr double kHlgC = 0.55991073;
constexpr double kHlgSystemGamma = 1.2;
constexpr double kPqM1 = 2610.0 / 16384;
constexpr double kPqM2 = 2523.0 / 4096 * 128;
constexpr double kPqC1 = 3424.0 / 4096;
constexpr double kPqC2 = 2413.0 / 4096 * 32;
constexpr double kPqC3 = 2392.0 / 4096 * 32;
constexpr double kPqPeakNits = 10000;

// Luminance weights of linear R, G, B.
constexpr float kBT2020Luma[] = {0.2627f, 0.6780f, 0.0593f};
constexpr float kBT709Luma[] = {0.2126f, 0.7152f, 0.0722f};
// Linear BT.2020 R, G, B to BT.709's (ITU-R BT.2087), rows R, G, B.
constexpr std::array<float, 9> kBT2020ToBT709 = {1.6604910f,  -0.5876411f, -0.0728499f,
                                                 -0.1245505f, 1.1328999f,  -0.0083494f,
                                                 -0.0181508f, -0.1005789f, 1.1187297f};
constexpr std::array<float, 9> kIdentity = {1, 0, 0, 0, 1, 0, 0, 0, 1};

double hlgSceneLight(double code) {
    if (code <= 0.5)
        return code * code / 3;
    return (std::exp((code - kHlgC) / kHlgA) + kHlgB) / 12;
}

double pqNits(double code) {
    const double power = std::pow(code, 1 / kPqM2);
    return kPqPeakNits *
           std::pow(std::max(power - kPqC1, 0.0) / (kPqC2 - kPqC3 * power), 1 / kPqM1);
}

// Light relative to reference white (HLG: scene light, 0 to 1, before the system gain).
double lightOf(PictureColour::Transfer transfer, double code) {
    switch (transfer) {
    case PictureColour::Transfer::hlg:
        return hlgSceneLight(code);
    case PictureColour::Transfer::pq:
        return pqNits(code) / PictureColour::kReferenceWhiteNits;
    case PictureColour::Transfer::standard:
        break;
    }
    return std::pow(code, kGamma);
}

double peakOf(const PictureColour& colour) {
    return colour.transfer == PictureColour::Transfer::standard
               ? 1.0
               : colour.peakNits / PictureColour::kReferenceWhiteNits;
}

template <int Shift, int Entries> int indexOf(float light) {
    const auto bits = std::bit_cast<std::uint32_t>(std::max(light, 0.0f));
    const int index = int(bits >> Shift) - int(kLowestLight >> Shift);
    return std::clamp(index, 0, Entries - 1);
}

// The light in the middle of a table entry's step.
template <int Shift> double lightAt(int index) {
    const std::uint32_t bits = kLowestLight + (std::uint32_t(index) << Shift) + (1u << (Shift - 1));
    return double(std::bit_cast<float>(bits));
}

template <int Shift, typename Value, typename Function>
std::vector<Value> tableOf(int entries, Function function) {
    std::vector<Value> table(std::size_t(entries), 0);
    for (int index = 0; index < entries; ++index)
        table[std::size_t(index)] = Value(function(lightAt<Shift>(index)));
    return table;
}

} // namespace

ColourMapping::ColourMapping(const PictureColour& colour)
    : colour_(colour), hasSystemGamma_(colour.transfer == PictureColour::Transfer::hlg),
      primaries_(colour.wideGamut ? kBT2020ToBT709 : kIdentity) {
    for (int index = 0; index < kLightEntries; ++index)
        light_[std::size_t(index)] =
            float(lightOf(colour.transfer, std::min(index * kInputScale, 1.0)));
    if (hasSystemGamma_) {
        const double white = PictureColour::kNominalPeakNits / PictureColour::kReferenceWhiteNits;
        systemGain_ = tableOf<kGainShift, float>(kGainEntries, [white](double luminance) {
            return white * std::pow(std::min(luminance, 1.0), kHlgSystemGamma - 1);
        });
    }
    const ToneCurve curve(peakOf(colour));
    toneGain_ = tableOf<kGainShift, float>(kGainEntries,
                                           [&curve](double light) { return curve(light) / light; });
    code_ = tableOf<kCodeShift, std::uint8_t>(kCodeEntries, [](double light) {
        return std::lround(kCodeMax * std::pow(std::min(light, 1.0), 1 / kGamma));
    });
}

// The tables and the matrix are read through locals: the bytes written could alias the
// members, which would otherwise be read again for every pixel.
void ColourMapping::mapRow(const std::uint16_t* red, const std::uint16_t* green,
                           const std::uint16_t* blue, std::uint8_t* bgra, int width) const {
    const float* light = light_.data();
    const float* systemGain = hasSystemGamma_ ? systemGain_.data() : nullptr;
    const float* toneGain = toneGain_.data();
    const std::uint8_t* code = code_.data();
    const std::array<float, 9> m = primaries_;
    constexpr int kRound = 1 << (kInputShift - 1);
    for (int x = 0; x < width; ++x) {
        float r = light[(red[x] + kRound) >> kInputShift];
        float g = light[(green[x] + kRound) >> kInputShift];
        float b = light[(blue[x] + kRound) >> kInputShift];
        if (systemGain) {
            const float luminance = kBT2020Luma[0] * r + kBT2020Luma[1] * g + kBT2020Luma[2] * b;
            const float gain = systemGain[indexOf<kGainShift, kGainEntries>(luminance)];
            r *= gain;
            g *= gain;
            b *= gain;
        }
        float outR = m[0] * r + m[1] * g + m[2] * b;
        float outG = m[3] * r + m[4] * g + m[5] * b;
        float outB = m[6] * r + m[7] * g + m[8] * b;
        // Toward the colour's own luminance, just far enough that no component is negative.
        const float lowest = std::min(outR, std::min(outG, outB));
        const float luminance = kBT709Luma[0] * outR + kBT709Luma[1] * outG + kBT709Luma[2] * outB;
        const float reach = luminance - lowest;
        const float kept = lowest >= 0 ? 1.0f : (luminance > 0 ? luminance / reach : 0.0f);
        outR = luminance + kept * (outR - luminance);
        outG = luminance + kept * (outG - luminance);
        outB = luminance + kept * (outB - luminance);
        const float brightest = std::max(outR, std::max(outG, outB));
        const float tone = toneGain[indexOf<kGainShift, kGainEntries>(brightest)];
        std::uint8_t* pixel = bgra + 4 * x;
        pixel[0] = code[indexOf<kCodeShift, kCodeEntries>(outB * tone)];
        pixel[1] = code[indexOf<kCodeShift, kCodeEntries>(outG * tone)];
        pixel[2] = code[indexOf<kCodeShift, kCodeEntries>(outR * tone)];
        pixel[3] = 255;
    }
}

} // namespace tavrin
