/*
 * Raises FFmpeg's process-wide log threshold, which drops warnings and information.
 */
#include "media/ffmpeg/MediaLibraryLog.h"

extern "C" {
#include <libavutil/log.h>
}

namespace tavrin {

void limitMediaLibraryLogToErrors() {
    av_log_set_level(AV_LOG_ERROR);
}

} // namespace tavrin
