#include "media/import/ProbingSourceLoader.h"

#include "media/ffmpeg/FormatContext.h"
#include "media/ffmpeg/MediaError.h"
#include "media/ffmpeg/VideoTrackInfo.h"
#include "model/Cancellation.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <limits>

namespace tavrin {

namespace {

// A count of stream ticks as media time: ticks x num / den seconds, exactly.
MediaTime ticksToTime(std::int64_t ticks, AVRational base) {
    const __int128 value = static_cast<__int128>(ticks) * base.num;
    if (base.den <= 0 || value > std::numeric_limits<std::int64_t>::max() ||
        value < std::numeric_limits<std::int64_t>::min())
        return MediaTime::invalid();
    return MediaTime(static_cast<std::int64_t>(value), base.den);
}

// Where the stream's media lies. A stream that states no length of its own is taken to
// run to the end of the file.
MediaTimeRange streamRange(const FormatContext& file, const AVStream* stream) {
    const std::int64_t startTicks = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    const MediaTime start = ticksToTime(startTicks, stream->time_base);
    if (stream->duration != AV_NOPTS_VALUE)
        return {start, ticksToTime(stream->duration, stream->time_base)};
    const std::int64_t fileDuration = file.get()->duration;
    if (fileDuration == AV_NOPTS_VALUE)
        return {start, MediaTime()};
    return {start, ticksToTime(fileDuration, AV_TIME_BASE_Q) - start};
}

std::optional<LoadedAudioTrack> firstAudio(const FormatContext& file, const QString& filePath) {
    const int index = file.firstAudioStream();
    if (index < 0)
        return std::nullopt;
    return LoadedAudioTrack{SourceTrack{filePath, index}, streamRange(file, file.stream(index))};
}

} // namespace

LoadedSource ProbingSourceLoader::loadMovie(const QString& filePath, std::stop_token token) const {
    throwIfCancelled(token);
    const FormatContext file = FormatContext::openFile(filePath);
    const int videoIndex = file.firstVideoStream();
    if (videoIndex < 0)
        throw MediaError(MediaError::Kind::noVideo, QStringLiteral("no picture stream"));
    const AVStream* video = file.stream(videoIndex);
    if (!avcodec_find_decoder(video->codecpar->codec_id))
        throw MediaError(MediaError::Kind::decodeFailed, QStringLiteral("no video decoder"));
    const VideoTrackInfo info = VideoTrackInfo::fromStream(video, videoIndex);
    const QTransform& display = info.preferredTransform;

    LoadedSource loaded;
    loaded.videoTrack = {filePath, videoIndex};
    loaded.videoRange = streamRange(file, video);
    loaded.naturalSize = QSizeF(info.naturalWidth, info.naturalHeight);
    loaded.preferredTransform = {display.m11(), display.m12(), display.m21(),
                                 display.m22(), display.dx(),  display.dy()};
    loaded.audio = firstAudio(file, filePath);
    return loaded;
}

std::optional<LoadedAudioTrack> ProbingSourceLoader::loadAudio(const QString& filePath,
                                                               std::stop_token token) const {
    throwIfCancelled(token);
    return firstAudio(FormatContext::openFile(filePath), filePath);
}

} // namespace tavrin
