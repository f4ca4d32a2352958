#pragma once

#include "media/composition/AudioMix.h"
#include "media/composition/BuiltComposition.h"
#include "media/composition/LoadedSource.h"
#include "media/composition/MediaSourceLoader.h"
#include "model/EditingTimeline.h"
#include "model/VideoAsset.h"
#include "model/VideoTemplate.h"

#include <QMap>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>
#include <stop_token>

namespace tavrin {

// Turns an editing timeline into a BuiltComposition: the chosen pieces of the recordings
// laid end to end, how each picture is framed and faded on the portrait frame, and the
// volumes of the clip sound and the voiceover. It decides times, layout, geometry and
// volumes only; nothing is decoded or drawn here, and nothing is kept between calls.
class VideoCompositionService {
public:
    // One recording the timeline uses, as located on disk.
    struct Source {
        VideoAsset asset; // only originalFilename is read, for error texts
        QString filePath;
    };

    explicit VideoCompositionService(std::shared_ptr<const MediaSourceLoader> loader);

    // Blocking; run it on a worker. Throws CompositionError, the loader's error for the
    // voiceover file, or Cancelled (checked before each cut).
    BuiltComposition buildComposition(const EditingTimeline& timeline,
                                      const QMap<QUuid, Source>& sources,
                                      const std::optional<QString>& voiceoverFile,
                                      const VideoTemplate& videoTemplate, double width,
                                      double height, std::stop_token token = {}) const;

    // Opens one recording. Every failure but cancellation becomes
    // CompositionError::unreadableTrack with the recording's original file name.
    LoadedSource loadSource(const Source& source, std::stop_token token = {}) const;

    // One constant volume per present track (clip sound first), or nullptr when there is
    // no audio track. The clip sound is ducked by the whole factor whenever a voiceover
    // track exists.
    static std::shared_ptr<const AudioMix> makeAudioMix(std::optional<int> clipAudioTrackID,
                                                        std::optional<int> voiceoverTrackID,
                                                        const AudioSettings& audio);

private:
    std::shared_ptr<const MediaSourceLoader> loader_;
};

} // namespace tavrin
