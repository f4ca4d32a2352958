#include "media/import/MediaSource.h"

#include "media/ffmpeg/FormatContext.h"
#include "media/ffmpeg/MediaError.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavrin {

namespace {

bool decodable(const AVStream* stream) {
    return avcodec_find_decoder(stream->codecpar->codec_id) != nullptr;
}

double durationOf(const FormatContext& file) {
    const AVFormatContext* context = file.get();
    if (context->duration != AV_NOPTS_VALUE)
        return static_cast<double>(context->duration) / AV_TIME_BASE;
    double longest = std::numeric_limits<double>::quiet_NaN();
    for (int i = 0; i < file.streamCount(); ++i) {
        const AVStream* stream = file.stream(i);
        if (stream->duration != AV_NOPTS_VALUE)
            longest = std::max(std::isnan(longest) ? 0.0 : longest,
                               stream->duration * av_q2d(stream->time_base));
    }
    return longest;
}

} // namespace

MediaSource loadSource(const QString& path) {
    const FormatContext file = FormatContext::openFile(path);
    MediaSource source;
    source.path = path;
    source.duration = durationOf(file);

    const int videoIndex = file.firstVideoStream();
    const int audioIndex = file.firstAudioStream();
    if (videoIndex >= 0) {
        if (!decodable(file.stream(videoIndex)))
            throw MediaError(MediaError::Kind::cannotOpen, QStringLiteral("no video decoder"));
        source.video = VideoTrackInfo::fromStream(file.stream(videoIndex), videoIndex);
    }
    source.hasAudio = audioIndex >= 0;
    const bool audioPlayable = source.hasAudio && decodable(file.stream(audioIndex));
    if (!source.video && !audioPlayable)
        throw MediaError(MediaError::Kind::cannotOpen, QStringLiteral("nothing to play"));
    return source;
}

} // namespace tavrin
