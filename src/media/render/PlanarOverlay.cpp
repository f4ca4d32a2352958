#include "media/render/PlanarOverlay.h"

#include "media/ffmpeg/MediaError.h"
#include "media/render/YCbCrColour.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <algorithm>

namespace tavrin {

namespace {

constexpr int kOpaque = 255;
constexpr int kScale = YCbCrColour::kContributionScale;
constexpr int kBlack = 16;
constexpr int kGrey = 128;
constexpr int kPixelsPerChroma = 4;

int chromaFloor(int luma) {
    return luma >= 0 ? luma / 2 : (luma - 1) / 2;
}

std::uint8_t clampedSample(int numerator, int denominator) {
    return static_cast<std::uint8_t>(
        std::clamp((numerator + denominator / 2) / denominator, 0, 255));
}

} // namespace

PlanarOverlay::PlanarOverlay(const QImage& image, QPoint position, QSize frameSize) {
    const QImage pixels = image.format() == QImage::Format_ARGB32_Premultiplied
                              ? image
                              : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    area_ = QRect(position, pixels.size()) & QRect(QPoint(0, 0), frameSize);
    if (area_.isEmpty())
        return;
    chromaArea_ = QRect(QPoint(chromaFloor(area_.left()), chromaFloor(area_.top())),
                        QPoint(chromaFloor(area_.right()), chromaFloor(area_.bottom())));
    const std::size_t lumaCount = std::size_t(area_.width()) * std::size_t(area_.height());
    const std::size_t chromaCount =
        std::size_t(chromaArea_.width()) * std::size_t(chromaArea_.height());
    luma_.resize(lumaCount);
    alpha_.resize(lumaCount);
    blue_.assign(chromaCount, 0);
    red_.assign(chromaCount, 0);
    chromaAlpha_.assign(chromaCount, 0);
    std::size_t index = 0;
    for (int y = area_.top(); y <= area_.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y - position.y()));
        const std::size_t chromaRow =
            std::size_t(chromaFloor(y) - chromaArea_.top()) * std::size_t(chromaArea_.width());
        for (int x = area_.left(); x <= area_.right(); ++x, ++index) {
            const QRgb pixel = line[x - position.x()];
            const YCbCrColour::Contribution added =
                YCbCrColour::contributionOf(qRed(pixel), qGreen(pixel), qBlue(pixel));
            luma_[index] = static_cast<std::int16_t>(added.y);
            alpha_[index] = static_cast<std::uint8_t>(qAlpha(pixel));
            const std::size_t chroma = chromaRow + std::size_t(chromaFloor(x) - chromaArea_.left());
            blue_[chroma] = static_cast<std::int16_t>(blue_[chroma] + added.cb);
            red_[chroma] = static_cast<std::int16_t>(red_[chroma] + added.cr);
            chromaAlpha_[chroma] = static_cast<std::int16_t>(chromaAlpha_[chroma] + qAlpha(pixel));
        }
    }
}

void PlanarOverlay::blendOnto(AVFrame* frame) const {
    if (area_.isEmpty())
        return;
    if (frame->format != AV_PIX_FMT_YUV420P)
        throw MediaError(MediaError::Kind::encodeFailed, QStringLiteral("not a yuv420p frame"));
    // out = black + added + (under - black) x (1 - alpha), in 1/16 steps over 255.
    constexpr int lumaDenominator = kOpaque * kScale;
    std::size_t index = 0;
    for (int y = area_.top(); y <= area_.bottom(); ++y) {
        std::uint8_t* row = frame->data[0] + std::ptrdiff_t(y) * frame->linesize[0];
        for (int x = area_.left(); x <= area_.right(); ++x, ++index) {
            // A transparent pixel adds nothing (its colour is premultiplied).
            if (alpha_[index] == 0)
                continue;
            const int shown = kOpaque - alpha_[index];
            const int numerator =
                (kBlack * kScale + luma_[index]) * kOpaque + (row[x] - kBlack) * shown * kScale;
            row[x] = clampedSample(numerator, lumaDenominator);
        }
    }
    // The same about grey, with the sums of four pixels.
    constexpr int fullAlpha = kOpaque * kPixelsPerChroma;
    constexpr int chromaDenominator = fullAlpha * kScale * kPixelsPerChroma;
    const std::vector<std::int16_t>* planes[] = {&blue_, &red_};
    for (int plane = 1; plane <= 2; ++plane) {
        const std::vector<std::int16_t>& added = *planes[plane - 1];
        std::size_t chroma = 0;
        for (int cy = chromaArea_.top(); cy <= chromaArea_.bottom(); ++cy) {
            std::uint8_t* row = frame->data[plane] + std::ptrdiff_t(cy) * frame->linesize[plane];
            for (int cx = chromaArea_.left(); cx <= chromaArea_.right(); ++cx, ++chroma) {
                if (chromaAlpha_[chroma] == 0)
                    continue;
                const int shown = fullAlpha - chromaAlpha_[chroma];
                const int numerator =
                    (kGrey * kScale * kPixelsPerChroma + added[chroma]) * fullAlpha +
                    (row[cx] - kGrey) * shown * kScale * kPixelsPerChroma;
                row[cx] = clampedSample(numerator, chromaDenominator);
            }
        }
    }
}

} // namespace tavrin
