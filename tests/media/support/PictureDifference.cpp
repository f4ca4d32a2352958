#include "media/support/PictureDifference.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <cmath>
#include <cstdint>
#include <limits>

namespace tavrin::fixtures {

namespace {

constexpr double kPeak = 255;

} // namespace

void PictureDifference::add(const AVFrame* picture, const AVFrame* reference) {
    const int first = planes_ == Planes::chroma ? 1 : 0;
    const int last = planes_ == Planes::luma ? 0 : 2;
    for (int plane = first; plane <= last; ++plane) {
        const int shift = plane == 0 ? 0 : 1;
        const int width = (picture->width + shift) >> shift;
        const int height = (picture->height + shift) >> shift;
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* a = picture->data[plane] + y * picture->linesize[plane];
            const std::uint8_t* b = reference->data[plane] + y * reference->linesize[plane];
            for (int x = 0; x < width; ++x) {
                const double difference = double(a[x]) - double(b[x]);
                squaredError_ += difference * difference;
            }
        }
        samples_ += double(width) * height;
    }
}

double PictureDifference::psnr() const {
    if (squaredError_ <= 0)
        return std::numeric_limits<double>::infinity();
    return 10 * std::log10(kPeak * kPeak / (squaredError_ / samples_));
}

} // namespace tavrin::fixtures
