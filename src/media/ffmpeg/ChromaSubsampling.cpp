#include "media/ffmpeg/ChromaSubsampling.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

namespace tavrin {

QSize chromaAlignment(const AVFrame* picture) {
    const AVPixFmtDescriptor* descriptor =
        av_pix_fmt_desc_get(static_cast<AVPixelFormat>(picture->format));
    if (!descriptor)
        return {1, 1};
    return {1 << descriptor->log2_chroma_w, 1 << descriptor->log2_chroma_h};
}

} // namespace tavrin
