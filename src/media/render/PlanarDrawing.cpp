#include "media/render/PlanarDrawing.h"

#include "media/ffmpeg/MediaError.h"
#include "media/render/PictureOrientation.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace tavrin {

namespace {

// swscale's vector code may write up to this many bytes past the end of a row.
constexpr int kRowRoomBytes = 64;
// Allocating this much wider leaves that room in every plane (chroma is half as wide).
constexpr int kRoomPixels = 2 * kRowRoomBytes;
constexpr int kPlanes = 3;
// Blend weights: 256 is the whole picture; a chroma sample's weight also counts the
// quarters of it that the area covers, so it runs to 4 x 256.
constexpr int kWhole = 256;
constexpr int kWholeShift = 8;
constexpr int kWholeChroma = 4 * kWhole;
constexpr int kWholeChromaShift = kWholeShift + 2;

int chromaFloor(int luma) {
    return luma >= 0 ? luma / 2 : (luma - 1) / 2;
}

std::uint8_t* sampleAt(AVFrame* frame, int plane, int x, int y) {
    return frame->data[plane] + std::ptrdiff_t(y) * frame->linesize[plane] + x;
}

const std::uint8_t* sampleAt(const AVFrame* frame, int plane, int x, int y) {
    return frame->data[plane] + std::ptrdiff_t(y) * frame->linesize[plane] + x;
}

// destination moves toward source by weight / (1 << shift).
void blendRow(std::uint8_t* __restrict destination, const std::uint8_t* __restrict source,
              int count, int weight, int shift) {
    if (weight == 1 << shift) {
        std::memcpy(destination, source, std::size_t(count));
        return;
    }
    const int half = 1 << (shift - 1);
    for (int i = 0; i < count; ++i)
        destination[i] = static_cast<std::uint8_t>(
            destination[i] + (((source[i] - destination[i]) * weight + half) >> shift));
}

// The chroma samples that stand for the area's pixels (all of them, for an area on whole
// chroma samples; also the last half sample of a frame of odd size).
QRect chromaAreaOf(const QRect& area) {
    return QRect(QPoint(chromaFloor(area.left()), chromaFloor(area.top())),
                 QPoint(chromaFloor(area.right()), chromaFloor(area.bottom())));
}

void checkPlanar(const AVFrame* frame) {
    if (frame->format != AV_PIX_FMT_YUV420P)
        throw MediaError(MediaError::Kind::encodeFailed, QStringLiteral("not a yuv420p frame"));
}

} // namespace

void allocatePicture(Frame& frame, QSize size) {
    frame.unref();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = size.width() + kRoomPixels;
    frame->height = size.height();
    frame.allocateBuffers();
    frame->width = size.width();
    frame->colorspace = AVCOL_SPC_BT709;
    frame->color_primaries = AVCOL_PRI_BT709;
    frame->color_trc = AVCOL_TRC_BT709;
    frame->color_range = AVCOL_RANGE_MPEG;
}

bool hasRowRoom(const AVFrame* frame) {
    return frame->linesize[0] - frame->width >= kRowRoomBytes &&
           frame->linesize[1] - (frame->width + 1) / 2 >= kRowRoomBytes &&
           frame->linesize[2] - (frame->width + 1) / 2 >= kRowRoomBytes;
}

Frame croppedView(const AVFrame* picture, const QRect& crop) {
    Frame view;
    checkAV(av_frame_ref(view.get(), picture), MediaError::Kind::decodeFailed, "av_frame_ref");
    view->crop_left = static_cast<std::size_t>(crop.left());
    view->crop_top = static_cast<std::size_t>(crop.top());
    view->crop_right = static_cast<std::size_t>(picture->width - crop.right() - 1);
    view->crop_bottom = static_cast<std::size_t>(picture->height - crop.bottom() - 1);
    checkAV(av_frame_apply_cropping(view.get(), AV_FRAME_CROP_UNALIGNED),
            MediaError::Kind::decodeFailed, "av_frame_apply_cropping");
    return view;
}

bool isChromaAligned(const QRect& area) {
    return area.left() % 2 == 0 && area.top() % 2 == 0 && area.width() % 2 == 0 &&
           area.height() % 2 == 0;
}

void turnInto(const AVFrame* picture, const QTransform& orientation, AVFrame* frame, QPoint at) {
    checkPlanar(frame);
    checkPlanar(picture);
    const QSize size(picture->width, picture->height);
    for (int plane = 0; plane < kPlanes; ++plane) {
        const int shift = plane == 0 ? 0 : 1;
        const QSize planeSize((size.width() + shift) >> shift, (size.height() + shift) >> shift);
        orientPixels(picture->data[plane], picture->linesize[plane], planeSize,
                     sampleAt(frame, plane, at.x() >> shift, at.y() >> shift),
                     frame->linesize[plane], orientation, 1);
    }
}

void fillArea(AVFrame* frame, const QRect& area, YCbCrColour colour) {
    checkPlanar(frame);
    const std::array<std::uint8_t, kPlanes> values{colour.y, colour.cb, colour.cr};
    for (int plane = 0; plane < kPlanes; ++plane) {
        const QRect region = plane == 0 ? area : chromaAreaOf(area);
        for (int y = region.top(); y <= region.bottom(); ++y)
            std::memset(sampleAt(frame, plane, region.left(), y), values[plane],
                        std::size_t(region.width()));
    }
}

void fadeTowards(AVFrame* frame, const QRect& area, YCbCrColour colour, double opacity) {
    checkPlanar(frame);
    const int kept = static_cast<int>(std::lround(std::clamp(opacity, 0.0, 1.0) * kWhole));
    const std::array<int, kPlanes> targets{colour.y, colour.cb, colour.cr};
    for (int plane = 0; plane < kPlanes; ++plane) {
        const int target = targets[plane];
        const QRect region = plane == 0 ? area : chromaAreaOf(area);
        for (int y = region.top(); y <= region.bottom(); ++y) {
            std::uint8_t* __restrict row = sampleAt(frame, plane, region.left(), y);
            for (int x = 0; x < region.width(); ++x)
                row[x] = static_cast<std::uint8_t>(
                    target + (((row[x] - target) * kept + kWhole / 2) >> kWholeShift));
        }
    }
}

ChromaShift chromaShiftAt(QPoint origin) {
    return {(origin.x() & 1) != 0, (origin.y() & 1) != 0};
}

void blendPicture(const AVFrame* picture, QPoint origin, AVFrame* frame, const QRect& part,
                  double opacity) {
    checkPlanar(frame);
    checkPlanar(picture);
    const QRect luma = part & QRect(0, 0, frame->width, frame->height) &
                       QRect(origin, QSize(picture->width, picture->height));
    if (luma.isEmpty())
        return;
    const int weight = static_cast<int>(std::lround(std::clamp(opacity, 0.0, 1.0) * kWhole));
    for (int y = luma.top(); y <= luma.bottom(); ++y)
        blendRow(sampleAt(frame, 0, luma.left(), y),
                 sampleAt(picture, 0, luma.left() - origin.x(), y - origin.y()), luma.width(),
                 weight, kWholeShift);

    // The picture's chroma sample j stands over the same pixels as the frame's sample
    // j + first; the shift made that a whole number.
    const ChromaShift shift = chromaShiftAt(origin);
    const QPoint first((origin.x() + int(shift.right)) / 2, (origin.y() + int(shift.down)) / 2);
    const int pictureChromaWidth = (picture->width + 1) / 2;
    const int pictureChromaHeight = (picture->height + 1) / 2;
    const int left = chromaFloor(luma.left()), right = chromaFloor(luma.right());
    const int top = chromaFloor(luma.top()), bottom = chromaFloor(luma.bottom());
    // How many of a sample's two columns (rows) lie inside the area.
    const auto covered = [](int sample, int from, int to) {
        return int(2 * sample >= from && 2 * sample <= to) +
               int(2 * sample + 1 >= from && 2 * sample + 1 <= to);
    };
    for (int plane = 1; plane < kPlanes; ++plane) {
        for (int cy = top; cy <= bottom; ++cy) {
            const int rows = covered(cy, luma.top(), luma.bottom());
            const int sourceY = std::clamp(cy - first.y(), 0, pictureChromaHeight - 1);
            std::uint8_t* out = sampleAt(frame, plane, 0, cy);
            const std::uint8_t* in = sampleAt(picture, plane, 0, sourceY);
            const auto blendSample = [&](int cx) {
                const int columns = covered(cx, luma.left(), luma.right());
                const int sourceX = std::clamp(cx - first.x(), 0, pictureChromaWidth - 1);
                blendRow(out + cx, in + sourceX, 1, weight * rows * columns, kWholeChromaShift);
            };
            // The whole samples in between go row by row.
            blendSample(left);
            if (right > left + 1) {
                const int from = left + 1;
                const int sourceX = from - first.x();
                if (sourceX >= 0 && right - 1 - first.x() < pictureChromaWidth)
                    blendRow(out + from, in + sourceX, right - from, weight * rows * 2,
                             kWholeChromaShift);
                else
                    for (int cx = from; cx < right; ++cx)
                        blendSample(cx);
            }
            if (right > left)
                blendSample(right);
        }
    }
}

} // namespace tavrin
