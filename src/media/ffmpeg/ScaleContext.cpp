#include "media/ffmpeg/ScaleContext.h"

#include "media/ffmpeg/ColourMapping.h"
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
#include <cstdint>
#include <cstring>
#include <numeric>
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
    const int matrix = PictureColour::matrixOf(frame);
    if (matrix != AVCOL_SPC_UNSPECIFIED)
        return matrix;
    return frame->height >= kHDHeight ? SWS_CS_ITU709 : SWS_CS_ITU601;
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

// Pictures outside BT.709 are scaled to 16-bit R'G'B', mapped to 8-bit B, G, R, A, then
// converted to the destination's format, in bands of about kBandBytes of 16-bit pixels,
// which stay in the cache from one step to the next.
constexpr AVPixelFormat kWideFormat = AV_PIX_FMT_GBRP16;
constexpr AVPixelFormat kMappedFormat = AV_PIX_FMT_BGRA;
constexpr int kWideBytesPerPixel = 6;
constexpr int kBandBytes = 512 * 1024;
constexpr int kLeastBandRows = 16;
// Room after each band row for swscale's vector code.
constexpr int kBandRoomPixels = 32;

// Even, and a multiple of what swscale takes as a slice of its output.
int bandRowsFor(int width, int height, unsigned alignment) {
    const int step = std::lcm(2, int(std::clamp(alignment, 1u, unsigned(kLeastBandRows))));
    const int wanted =
        std::max(kLeastBandRows, kBandBytes / (std::max(width, 1) * kWideBytesPerPixel));
    if (alignment > unsigned(kLeastBandRows))
        return std::max(height, 1);
    return (wanted + step - 1) / step * step;
}

void allocateBand(Frame& band, AVPixelFormat format, int width, int rows) {
    band.unref();
    band->format = format;
    band->width = width + kBandRoomPixels;
    band->height = rows;
    band.allocateBuffers();
    band->width = width;
    band->color_range = AVCOL_RANGE_JPEG;
}

// A frame over rows [top, top + rows) of the frame's pixels, sharing them.
Frame rowsOf(const AVFrame* frame, int top, int rows) {
    if (!frame->buf[0])
        throw MediaError(MediaError::Kind::decodeFailed, QStringLiteral("frame without buffers"));
    Frame view;
    checkAV(av_frame_ref(view.get(), frame), MediaError::Kind::decodeFailed, "av_frame_ref");
    const AVPixFmtDescriptor* descriptor =
        av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
    for (int plane = 0; plane < AV_NUM_DATA_POINTERS && view->data[plane]; ++plane) {
        const bool chroma =
            descriptor && !(descriptor->flags & AV_PIX_FMT_FLAG_RGB) && (plane == 1 || plane == 2);
        const int shift = chroma ? descriptor->log2_chroma_h : 0;
        view->data[plane] += std::ptrdiff_t(view->linesize[plane]) * (top >> shift);
    }
    view->height = rows;
    return view;
}

// swscale writes the rows of its output asked for where they lie in the whole picture: a
// frame `height` rows tall whose rows from `top` on are the band's.
Frame bandTarget(const AVFrame* band, int top, int height) {
    Frame target;
    checkAV(av_frame_ref(target.get(), band), MediaError::Kind::decodeFailed, "av_frame_ref");
    for (int plane = 0; plane < AV_NUM_DATA_POINTERS && target->data[plane]; ++plane) {
        const auto offset = std::uintptr_t(std::ptrdiff_t(band->linesize[plane]) * top);
        target->data[plane] = reinterpret_cast<std::uint8_t*>(
            reinterpret_cast<std::uintptr_t>(band->data[plane]) - offset);
    }
    target->height = height;
    return target;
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

// What converting pictures outside BT.709 keeps from frame to frame.
struct ScaleContext::Mapped {
    std::unique_ptr<ColourMapping> mapping;
    // The 16-bit R'G'B' picture swscale makes (its fields only), and a band of it.
    Frame wideShape;
    Frame wideBand;
    // The band mapped to BT.709, when the destination takes another format.
    Frame mappedBand;
    int bandRows = 0;
    // A picture smaller than its destination is mapped at its own size into this frame,
    // then scaled up: fewer pixels to map.
    Frame sourceSized;
    std::unique_ptr<ScaleContext> upscaler;
    // The last band is shorter; each keeps its own set-up.
    ScaleContext bandConverter{Threads::callerOnly};
    ScaleContext lastBandConverter{Threads::callerOnly};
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
    const PictureColour colour = PictureColour::of(source);
    if (!colour.isBT709()) {
        convertMapped(source, destination, shift, colour);
        return;
    }
    prepare(source, destination, shift);
    checkAV(sws_scale_frame(context_.get(), destination, source), MediaError::Kind::decodeFailed,
            "sws_scale_frame");
}

void ScaleContext::convertMapped(const AVFrame* source, AVFrame* destination, ChromaShift shift,
                                 const PictureColour& colour) {
    if (!mapped_)
        mapped_ = std::make_unique<Mapped>();
    Mapped& mapped = *mapped_;
    if (!mapped.mapping || !(mapped.mapping->colour() == colour))
        mapped.mapping = std::make_unique<ColourMapping>(colour);
    if (std::int64_t(source->width) * source->height <
        std::int64_t(destination->width) * destination->height) {
        Frame& sized = mapped.sourceSized;
        if (sized->width != source->width || sized->height != source->height)
            allocateBand(sized, kMappedFormat, source->width, source->height);
        convertMapped(source, sized.get(), {}, colour);
        if (!mapped.upscaler)
            mapped.upscaler = std::make_unique<ScaleContext>(threads_);
        mapped.upscaler->convert(sized.get(), destination, shift);
        return;
    }
    const int width = destination->width;
    const int height = destination->height;
    mapped.wideShape->format = kWideFormat;
    mapped.wideShape->width = width;
    mapped.wideShape->height = height;
    mapped.wideShape->color_range = AVCOL_RANGE_JPEG;
    prepare(source, mapped.wideShape.get(), {});
    const int rows = bandRowsFor(width, height, sws_receive_slice_alignment(context_.get()));
    if (mapped.wideBand->width != width || mapped.bandRows != rows) {
        allocateBand(mapped.wideBand, kWideFormat, width, rows);
        allocateBand(mapped.mappedBand, kMappedFormat, width, rows);
        mapped.bandRows = rows;
    }
    for (int top = 0; top < height; top += rows) {
        const int bandRows = std::min(rows, height - top);
        scaleBand(source, top, bandRows);
        mapBand(destination, top, bandRows, shift);
    }
}

void ScaleContext::scaleBand(const AVFrame* source, int top, int rows) {
    SwsContext* c = context_.get();
    const Frame target = bandTarget(mapped_->wideBand.get(), top, mapped_->wideShape->height);
    checkAV(sws_frame_start(c, target.get(), source), MediaError::Kind::decodeFailed,
            "sws_frame_start");
    int result = sws_send_slice(c, 0, unsigned(source->height));
    if (result >= 0)
        result = sws_receive_slice(c, unsigned(top), unsigned(rows));
    sws_frame_end(c);
    checkAV(result, MediaError::Kind::decodeFailed, "sws_receive_slice");
}

void ScaleContext::mapBand(AVFrame* destination, int top, int rows, ChromaShift shift) {
    Mapped& mapped = *mapped_;
    const AVFrame* wide = mapped.wideBand.get();
    // A B, G, R, A destination takes the mapped rows as they are.
    const bool direct = destination->format == kMappedFormat;
    AVFrame* out = direct ? destination : mapped.mappedBand.get();
    const int outTop = direct ? top : 0;
    const auto row = [wide](int plane, int y) {
        return reinterpret_cast<const std::uint16_t*>(wide->data[plane] +
                                                      std::ptrdiff_t(wide->linesize[plane]) * y);
    };
    for (int y = 0; y < rows; ++y) {
        // Planar R'G'B' is stored G, B, R.
        mapped.mapping->mapRow(row(2, y), row(0, y), row(1, y),
                               out->data[0] + std::ptrdiff_t(out->linesize[0]) * (outTop + y),
                               wide->width);
    }
    if (direct)
        return;
    const Frame band = rowsOf(mapped.mappedBand.get(), 0, rows);
    const Frame target = rowsOf(destination, top, rows);
    ScaleContext& converter =
        rows == mapped.bandRows ? mapped.bandConverter : mapped.lastBandConverter;
    converter.convert(band.get(), target.get(), shift);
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
