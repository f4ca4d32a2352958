#include "media/ffmpeg/ScaleContext.h"

#include "media/ffmpeg/Frame.h"
#include "media/ffmpeg/MediaError.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <thread>
#include <tuple>

namespace tavrin {

namespace {

// Pictures from this many pixels up are converted in slices on several threads.
constexpr int kThreadedPixels = 640 * 360;
constexpr int kMaxScaleThreads = 4;
// Untagged pictures this tall or taller are HD and use BT.709, smaller ones BT.601.
constexpr int kHDHeight = 720;
constexpr int kUnitContrast = 1 << 16;
// swscale's chroma positions are in 1/256 of a pixel; unset, a 4:2:0 sample sits half a
// pixel in (between the two pixels it covers).
constexpr int kCentredChroma = 128;
constexpr int kOnePixel = 256;

AVPixelFormat pixelFormatOf(QImage::Format format) {
    switch (format) {
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGB32:
        return AV_PIX_FMT_RGB32;
    case QImage::Format_RGB888:
        return AV_PIX_FMT_RGB24;
    case QImage::Format_Grayscale8:
        return AV_PIX_FMT_GRAY8;
    default:
        throw MediaError(MediaError::Kind::decodeFailed,
                         QStringLiteral("unsupported image format"));
    }
}

void keepBuffer(void*, std::uint8_t*) {}

// swscale's vector code reads and writes whole blocks of pixels, up to this far past the
// last pixel of a row; images it touches keep this much room after every row.
constexpr int kRowSlackBytes = 64;
constexpr int kRowAlignment = 64;

void freePixels(void* pixels) {
    av_free(pixels);
}

// Whether every row of `area` has the room after it that swscale may touch.
bool hasRowSlack(const QImage& image, const QRect& area) {
    const qsizetype rowEnd = qsizetype(area.x() + area.width()) * (image.depth() / 8);
    return image.bytesPerLine() - rowEnd >= kRowSlackBytes;
}

// A frame that points at the image's pixels (the whole image, or one area of it) without
// owning them; it must not outlive the image.
Frame frameOver(const QImage& image, const QRect& area) {
    Frame frame;
    auto* bits = const_cast<std::uint8_t*>(image.constBits());
    frame->format = pixelFormatOf(image.format());
    frame->width = area.width();
    frame->height = area.height();
    frame->data[0] = bits + area.y() * image.bytesPerLine() + area.x() * (image.depth() / 8);
    frame->linesize[0] = static_cast<int>(image.bytesPerLine());
    frame->color_range = AVCOL_RANGE_JPEG;
    frame->buf[0] = av_buffer_create(bits, static_cast<std::size_t>(image.sizeInBytes()),
                                     keepBuffer, nullptr, 0);
    if (!frame->buf[0])
        throw MediaError(MediaError::Kind::decodeFailed, QStringLiteral("av_buffer_create"));
    return frame;
}

bool isRGB(int format) {
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(format));
    return descriptor && (descriptor->flags & AV_PIX_FMT_FLAG_RGB);
}

bool isFullRange(const AVFrame* frame) {
    if (isRGB(frame->format) || frame->color_range == AVCOL_RANGE_JPEG)
        return true;
    switch (frame->format) {
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUVJ444P:
        return true;
    default:
        return false;
    }
}

int colourMatrixOf(const AVFrame* frame) {
    switch (frame->colorspace) {
    case AVCOL_SPC_UNSPECIFIED:
    case AVCOL_SPC_RESERVED:
    case AVCOL_SPC_RGB:
        return frame->height >= kHDHeight ? SWS_CS_ITU709 : SWS_CS_ITU601;
    default:
        return frame->colorspace;
    }
}

// The legacy full-range formats are announced to swscale as their plain counterparts,
// with the range passed separately.
int plainFormat(int format) {
    switch (format) {
    case AV_PIX_FMT_YUVJ420P:
        return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P:
        return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P:
        return AV_PIX_FMT_YUV444P;
    default:
        return format;
    }
}

struct VectorDeleter {
    void operator()(SwsVector* vector) const { sws_freeVec(vector); }
};

// Three taps, the middle one 1: filters nothing, but counts as a filter.
SwsVector* identityVector() {
    SwsVector* vector = sws_allocVec(3);
    if (!vector)
        throw MediaError(MediaError::Kind::decodeFailed, QStringLiteral("sws_allocVec"));
    vector->coeff[0] = 0;
    vector->coeff[1] = 1;
    vector->coeff[2] = 0;
    return vector;
}

} // namespace

struct ScaleContext::Setup {
    int sourceWidth, sourceHeight, sourceFormat, sourceMatrix;
    bool sourceFull;
    int destinationWidth, destinationHeight, destinationFormat, destinationMatrix;
    bool destinationFull;
    bool chromaRight, chromaDown;

    static Setup of(const AVFrame* source, const AVFrame* destination, ChromaShift shift) {
        return Setup{source->width,
                     source->height,
                     plainFormat(source->format),
                     colourMatrixOf(source),
                     isFullRange(source),
                     destination->width,
                     destination->height,
                     plainFormat(destination->format),
                     colourMatrixOf(destination),
                     isFullRange(destination),
                     shift.right,
                     shift.down};
    }
    auto key() const {
        return std::tie(sourceWidth, sourceHeight, sourceFormat, sourceMatrix, sourceFull,
                        destinationWidth, destinationHeight, destinationFormat, destinationMatrix,
                        destinationFull, chromaRight, chromaDown);
    }
};

ScaleContext::ScaleContext(Threads threads) : threads_(threads) {}
ScaleContext::~ScaleContext() = default;
ScaleContext::ScaleContext(ScaleContext&&) noexcept = default;
ScaleContext& ScaleContext::operator=(ScaleContext&&) noexcept = default;

void ScaleContext::prepare(const AVFrame* source, const AVFrame* destination, ChromaShift shift) {
    const Setup wanted = Setup::of(source, destination, shift);
    if (context_ && setup_ && setup_->key() == wanted.key())
        return;
    context_.reset(sws_alloc_context());
    if (!context_)
        throw MediaError(MediaError::Kind::decodeFailed, QStringLiteral("sws_alloc_context"));
    SwsContext* c = context_.get();
    const int pixels = wanted.destinationWidth * wanted.destinationHeight;
    const int threads =
        pixels >= kThreadedPixels && threads_ == Threads::automatic
            ? std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMaxScaleThreads)
            : 1;
    av_opt_set_int(c, "srcw", wanted.sourceWidth, 0);
    av_opt_set_int(c, "srch", wanted.sourceHeight, 0);
    av_opt_set_int(c, "src_format", wanted.sourceFormat, 0);
    av_opt_set_int(c, "dstw", wanted.destinationWidth, 0);
    av_opt_set_int(c, "dsth", wanted.destinationHeight, 0);
    av_opt_set_int(c, "dst_format", wanted.destinationFormat, 0);
    av_opt_set_int(c, "sws_flags", SWS_BILINEAR, 0);
    av_opt_set_int(c, "threads", threads, 0);
    if (wanted.chromaRight)
        av_opt_set_int(c, "dst_h_chr_pos", kCentredChroma + kOnePixel, 0);
    if (wanted.chromaDown)
        av_opt_set_int(c, "dst_v_chr_pos", kCentredChroma + kOnePixel, 0);
    // A conversion between equal sizes and formats is a plain copy that would ignore the
    // chroma positions; an identity filter on the chroma makes swscale resample it.
    const bool shifts = wanted.chromaRight || wanted.chromaDown;
    const std::unique_ptr<SwsVector, VectorDeleter> identity(shifts ? identityVector() : nullptr);
    SwsFilter chromaFilter{};
    chromaFilter.chrH = chromaFilter.chrV = identity.get();
    checkAV(sws_init_context(c, shifts ? &chromaFilter : nullptr, nullptr),
            MediaError::Kind::decodeFailed, "sws_init_context");
    sws_setColorspaceDetails(c, sws_getCoefficients(wanted.sourceMatrix), wanted.sourceFull,
                             sws_getCoefficients(wanted.destinationMatrix), wanted.destinationFull,
                             0, kUnitContrast, kUnitContrast);
    setup_ = std::make_unique<Setup>(wanted);
}

void ScaleContext::convert(const AVFrame* source, AVFrame* destination, ChromaShift shift) {
    prepare(source, destination, shift);
    checkAV(sws_scale_frame(context_.get(), destination, source), MediaError::Kind::decodeFailed,
            "sws_scale_frame");
}

QImage ScaleContext::paddedImage(QSize size, QImage::Format format) {
    const int depthBytes = QImage::toPixelFormat(format).bitsPerPixel() / 8;
    const qsizetype bytesPerLine =
        (qsizetype(size.width()) * depthBytes + kRowAlignment - 1) / kRowAlignment * kRowAlignment +
        kRowSlackBytes;
    void* pixels = size.isEmpty() ? nullptr : av_malloc(bytesPerLine * size.height());
    if (!pixels)
        throw MediaError(MediaError::Kind::decodeFailed, QStringLiteral("image allocation"));
    return QImage(static_cast<uchar*>(pixels), size.width(), size.height(), bytesPerLine, format,
                  freePixels, pixels);
}

bool ScaleContext::isPadded(const QImage& image) {
    return hasRowSlack(image, image.rect());
}

QImage ScaleContext::toImage(const AVFrame* source, QSize size, QImage::Format format) {
    QImage image = paddedImage(size, format);
    toImage(source, image, image.rect());
    return image;
}

void ScaleContext::toImage(const AVFrame* source, QImage& destination, const QRect& area) {
    if (!hasRowSlack(destination, area))
        throw MediaError(MediaError::Kind::decodeFailed,
                         QStringLiteral("image without room after its rows"));
    destination.bits(); // detaches, so the pixels written are this image's alone
    Frame wrapped = frameOver(destination, area);
    convert(source, wrapped.get());
}

void ScaleContext::convert(const QImage& source, AVFrame* destination) {
    if (!hasRowSlack(source, source.rect())) {
        QImage padded = paddedImage(source.size(), source.format());
        for (int y = 0; y < source.height(); ++y)
            std::memcpy(padded.scanLine(y), source.constScanLine(y),
                        std::size_t(source.width()) * (source.depth() / 8));
        convert(padded, destination);
        return;
    }
    const Frame wrapped = frameOver(source, source.rect());
    convert(wrapped.get(), destination);
}

void ScaleContext::Deleter::operator()(SwsContext* context) const {
    sws_freeContext(context);
}

} // namespace tavrin
