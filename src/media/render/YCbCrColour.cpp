#include "media/render/YCbCrColour.h"

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {

constexpr double kRed = 0.2126;
constexpr double kBlue = 0.0722;
constexpr double kGreen = 1 - kRed - kBlue;
constexpr double kLumaSpan = 219.0 / 255;
constexpr double kChromaSpan = 224.0 / 255;
constexpr int kBlack = 16;
constexpr int kGrey = 128;

double lumaOf(double red, double green, double blue) {
    return kRed * red + kGreen * green + kBlue * blue;
}

std::uint8_t sample(double value) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

} // namespace

YCbCrColour::Contribution YCbCrColour::contributionOf(int red, int green, int blue) {
    const double luma = lumaOf(red, green, blue);
    const double scale = kContributionScale;
    return {static_cast<int>(std::lround(luma * kLumaSpan * scale)),
            static_cast<int>(std::lround((blue - luma) / (2 * (1 - kBlue)) * kChromaSpan * scale)),
            static_cast<int>(std::lround((red - luma) / (2 * (1 - kRed)) * kChromaSpan * scale))};
}

YCbCrColour YCbCrColour::fromRGB(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    const double red = rgb.red(), green = rgb.green(), blue = rgb.blue();
    const double luma = lumaOf(red, green, blue);
    return {sample(kBlack + luma * kLumaSpan),
            sample(kGrey + (blue - luma) / (2 * (1 - kBlue)) * kChromaSpan),
            sample(kGrey + (red - luma) / (2 * (1 - kRed)) * kChromaSpan)};
}

} // namespace tavrin
