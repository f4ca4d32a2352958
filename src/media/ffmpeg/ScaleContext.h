#pragma once

#include "media/ffmpeg/ChromaShift.h"
#include "media/ffmpeg/PictureColour.h"

#include <QImage>
#include <QRect>
#include <QSize>

#include <memory>

struct AVFrame;
struct SwsContext;

namespace tavrin {

// Owner of a swscale conversion. It is set up again only when the source or destination
// size, format, colour matrix or range changes, so converting every frame of a movie to
// the same size costs one set-up. Pictures in BT.2020 or high dynamic range (HLG, PQ) are
// brought into BT.709 standard range on the way (see ColourMapping), at the destination's
// size or the picture's own, whichever has fewer pixels: scaled to 16-bit R'G'B', mapped,
// then converted to the destination's format (and size), a band of rows at a time.
class ScaleContext {
public:
    // Where conversions run: large pictures in slices on up to four threads of swscale's
    // own, or all on the caller's thread (for callers that run several conversions at once
    // on threads of their own).
    enum class Threads { automatic, callerOnly };

    explicit ScaleContext(Threads threads = Threads::automatic);
    ~ScaleContext();
    ScaleContext(ScaleContext&&) noexcept;
    ScaleContext& operator=(ScaleContext&&) noexcept;

    // An image with room after every row for swscale's vector code, which may touch a few
    // pixels past a row's end; toImage() writes only into such images.
    static QImage paddedImage(QSize size, QImage::Format format);
    static bool isPadded(const QImage& image);

    // A decoded picture scaled to `size`, converted to RGB with the picture's own colour
    // matrix and range (and into BT.709 from other primaries and transfers). Formats:
    // ARGB32(_Premultiplied), RGB32, RGB888, Grayscale8.
    QImage toImage(const AVFrame* source, QSize size,
                   QImage::Format format = QImage::Format_ARGB32_Premultiplied);
    // The same into `area` of an existing padded image, scaled to the area's size. The rest
    // of the image is left as it was, except the room right of the area, which the scaler
    // may overwrite: leave it only where that room is padding or is drawn over afterwards.
    // Throws MediaError when the image lacks that room.
    void toImage(const AVFrame* source, QImage& destination, const QRect& area);
    // A picture converted into a frame whose format, size, colour matrix and range are set
    // and whose buffers are allocated (the input of an encoder).
    void convert(const QImage& source, AVFrame* destination);
    // Frame to frame, both described by their own fields; `shift` moves the destination's
    // chroma samples.
    void convert(const AVFrame* source, AVFrame* destination, ChromaShift shift = {});

private:
    struct Deleter {
        void operator()(SwsContext* context) const;
    };
    struct Setup;
    struct Mapped;
    void prepare(const AVFrame* source, const AVFrame* destination, ChromaShift shift);
    void convertMapped(const AVFrame* source, AVFrame* destination, ChromaShift shift,
                       const PictureColour& colour);
    void scaleBand(const AVFrame* source, int top, int rows);
    void mapBand(AVFrame* destination, int top, int rows, ChromaShift shift);

    Threads threads_;
    std::unique_ptr<SwsContext, Deleter> context_;
    std::unique_ptr<Setup> setup_;
    std::unique_ptr<Mapped> mapped_;
};

} // namespace tavrin
