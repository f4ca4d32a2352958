#include "media/render/PictureOrientation.h"

#include "media/ffmpeg/MediaError.h"
#include "media/ffmpeg/PictureColour.h"
#include "media/ffmpeg/ScaleContext.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tavrin {

namespace {

// Square tiles keep both the rows read and the rows written in the cache.
constexpr int kTile = 64;

bool turnsQuarter(const QTransform& orientation) {
    return orientation.m11() == 0;
}

// Where the source pixel of destination pixel (0, 0) lies, and how far in the source one
// step right and one step down in the destination go, in pixels.
struct Walk {
    int x = 0;
    int y = 0;
    int xPerColumn = 0;
    int yPerColumn = 0;
    int xPerRow = 0;
    int yPerRow = 0;
};

Walk walkOf(const QTransform& orientation, QSize size) {
    const QRectF turned = orientation.mapRect(QRectF(QPointF(0, 0), QSizeF(size)));
    const QTransform box = orientation * QTransform::fromTranslate(-turned.left(), -turned.top());
    const QTransform back = box.inverted();
    // Pixel centres map to pixel centres.
    const QPointF first = back.map(QPointF(0.5, 0.5));
    return {static_cast<int>(std::floor(first.x())),
            static_cast<int>(std::floor(first.y())),
            static_cast<int>(back.m11()),
            static_cast<int>(back.m12()),
            static_cast<int>(back.m21()),
            static_cast<int>(back.m22())};
}

template <typename Pixel>
void copyTurned(const std::uint8_t* source, int sourceStride, QSize turnedSize,
                std::uint8_t* destination, int destinationStride, const Walk& walk) {
    const std::ptrdiff_t perColumn =
        walk.xPerColumn * std::ptrdiff_t(sizeof(Pixel)) + walk.yPerColumn * sourceStride;
    const std::ptrdiff_t perRow =
        walk.xPerRow * std::ptrdiff_t(sizeof(Pixel)) + walk.yPerRow * sourceStride;
    const std::uint8_t* origin =
        source + walk.x * std::ptrdiff_t(sizeof(Pixel)) + walk.y * std::ptrdiff_t(sourceStride);
    for (int tileY = 0; tileY < turnedSize.height(); tileY += kTile) {
        const int rows = std::min(kTile, turnedSize.height() - tileY);
        for (int tileX = 0; tileX < turnedSize.width(); tileX += kTile) {
            const int columns = std::min(kTile, turnedSize.width() - tileX);
            for (int y = tileY; y < tileY + rows; ++y) {
                auto* out =
                    reinterpret_cast<Pixel*>(destination + y * std::ptrdiff_t(destinationStride)) +
                    tileX;
                const std::uint8_t* in = origin + y * perRow + tileX * perColumn;
                for (int x = 0; x < columns; ++x, in += perColumn)
                    out[x] = *reinterpret_cast<const Pixel*>(in);
            }
        }
    }
}

// The 8 x 8 bytes held as eight little-endian words (byte k of word i is element (i, k)),
// transposed in place: 4 x 4 blocks swap, then 2 x 2 blocks within them, then single bytes.
void transposeBytes8x8(std::uint64_t (&rows)[8]) {
    constexpr std::uint64_t kHalves = 0x00000000FFFFFFFFull;
    constexpr std::uint64_t kQuarters = 0x0000FFFF0000FFFFull;
    constexpr std::uint64_t kEighths = 0x00FF00FF00FF00FFull;
    for (int i = 0; i < 4; ++i) {
        const std::uint64_t t = ((rows[i] >> 32) ^ rows[i + 4]) & kHalves;
        rows[i] ^= t << 32;
        rows[i + 4] ^= t;
    }
    for (int i : {0, 1, 4, 5}) {
        const std::uint64_t t = ((rows[i] >> 16) ^ rows[i + 2]) & kQuarters;
        rows[i] ^= t << 16;
        rows[i + 2] ^= t;
    }
    for (int i : {0, 2, 4, 6}) {
        const std::uint64_t t = ((rows[i] >> 8) ^ rows[i + 1]) & kEighths;
        rows[i] ^= t << 8;
        rows[i + 1] ^= t;
    }
}

// Bytes turned by a quarter turn (each destination row walks a source column): eight source
// bytes at a time along each column, transposed as a block, instead of one byte per load.
// Where the blocks stop, the plain copy does the rest.
void copyTurnedBytes(const std::uint8_t* source, int sourceStride, QSize turnedSize,
                     std::uint8_t* destination, int destinationStride, const Walk& walk) {
    const std::ptrdiff_t perColumn = walk.yPerColumn * std::ptrdiff_t(sourceStride);
    const int perRow = walk.xPerRow;
    const std::uint8_t* origin = source + walk.x + walk.y * std::ptrdiff_t(sourceStride);
    const int blockWidth = turnedSize.width() / 8 * 8;
    const int blockHeight = turnedSize.height() / 8 * 8;
    for (int y = 0; y < blockHeight; y += 8) {
        for (int x = 0; x < blockWidth; x += 8) {
            std::uint64_t rows[8];
            for (int i = 0; i < 8; ++i) {
                const std::uint8_t* first = origin + (x + i) * perColumn + y * perRow;
                std::memcpy(&rows[i], perRow > 0 ? first : first - 7, sizeof rows[i]);
                if (perRow < 0)
                    rows[i] = __builtin_bswap64(rows[i]);
            }
            transposeBytes8x8(rows);
            for (int k = 0; k < 8; ++k)
                std::memcpy(destination + (y + k) * std::ptrdiff_t(destinationStride) + x, &rows[k],
                            sizeof rows[k]);
        }
    }
    // The columns right of the blocks, then the rows below them.
    const auto copyPlain = [&](int left, int top, int width, int height) {
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x)
                destination[y * std::ptrdiff_t(destinationStride) + x] =
                    origin[x * perColumn + y * perRow];
    };
    copyPlain(blockWidth, 0, turnedSize.width() - blockWidth, blockHeight);
    copyPlain(0, blockHeight, turnedSize.width(), turnedSize.height() - blockHeight);
}

} // namespace

void orientPixels(const std::uint8_t* source, int sourceStride, QSize size,
                  std::uint8_t* destination, int destinationStride, const QTransform& orientation,
                  int bytesPerPixel) {
    const QSize turnedSize = turnsQuarter(orientation) ? size.transposed() : size;
    const Walk walk = walkOf(orientation, size);
    switch (bytesPerPixel) {
    case 1:
        if (turnsQuarter(orientation))
            copyTurnedBytes(source, sourceStride, turnedSize, destination, destinationStride, walk);
        else
            copyTurned<std::uint8_t>(source, sourceStride, turnedSize, destination,
                                     destinationStride, walk);
        break;
    case 2:
        copyTurned<std::uint16_t>(source, sourceStride, turnedSize, destination, destinationStride,
                                  walk);
        break;
    case 4:
        copyTurned<std::uint32_t>(source, sourceStride, turnedSize, destination, destinationStride,
                                  walk);
        break;
    default:
        throw MediaError(MediaError::Kind::decodeFailed, QStringLiteral("pixel size"));
    }
}

bool canOrientPlanes(const AVFrame* picture) {
    const AVPixFmtDescriptor* descriptor =
        av_pix_fmt_desc_get(static_cast<AVPixelFormat>(picture->format));
    if (!descriptor || !(descriptor->flags & AV_PIX_FMT_FLAG_PLANAR) ||
        (descriptor->flags &
         (AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_BITSTREAM | AV_PIX_FMT_FLAG_PAL)) ||
        descriptor->log2_chroma_w != descriptor->log2_chroma_h)
        return false;
    for (int i = 0; i < descriptor->nb_components; ++i) {
        const AVComponentDescriptor& component = descriptor->comp[i];
        const int bytes = component.depth > 8 ? 2 : 1;
        if (component.step != bytes || component.offset != 0 || component.depth > 16)
            return false;
    }
    return true;
}

void orientPlanes(const AVFrame* picture, const QTransform& orientation, Frame& destination) {
    const QSize size(picture->width, picture->height);
    const QSize turnedSize = turnsQuarter(orientation) ? size.transposed() : size;
    if (destination->format != picture->format || destination->width != turnedSize.width() ||
        destination->height != turnedSize.height()) {
        destination.unref();
        destination->format = picture->format;
        destination->width = turnedSize.width();
        destination->height = turnedSize.height();
        destination.allocateBuffers();
    }
    checkAV(av_frame_make_writable(destination.get()), MediaError::Kind::decodeFailed,
            "av_frame_make_writable");
    PictureColour::copy(picture, destination.get());

    const auto format = static_cast<AVPixelFormat>(picture->format);
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    const int bytes = descriptor->comp[0].depth > 8 ? 2 : 1;
    for (int plane = 0; plane < av_pix_fmt_count_planes(format); ++plane) {
        const bool chroma = plane == 1 || plane == 2;
        const QSize planeSize(
            chroma ? AV_CEIL_RSHIFT(size.width(), descriptor->log2_chroma_w) : size.width(),
            chroma ? AV_CEIL_RSHIFT(size.height(), descriptor->log2_chroma_h) : size.height());
        orientPixels(picture->data[plane], picture->linesize[plane], planeSize,
                     destination->data[plane], destination->linesize[plane], orientation, bytes);
    }
}

void orientImage(const QImage& source, const QTransform& orientation, QImage& destination) {
    const QSize turnedSize = turnsQuarter(orientation) ? source.size().transposed() : source.size();
    if (destination.size() != turnedSize || destination.format() != source.format())
        destination = ScaleContext::paddedImage(turnedSize, source.format());
    orientPixels(source.constBits(), static_cast<int>(source.bytesPerLine()), source.size(),
                 destination.bits(), static_cast<int>(destination.bytesPerLine()), orientation,
                 source.depth() / 8);
}

} // namespace tavrin
