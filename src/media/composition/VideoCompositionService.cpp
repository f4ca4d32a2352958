/*
 * Plans a video from a timeline: buildComposition filters the cuts, loads their recordings and
 * feeds them in order to a Build, which lays them end to end. One cursor carries the state: a laid
 * cut starts there and moves it by the length that was really available, so a skipped cut leaves
 * no gap. Tracks, instructions and ranges are written from that position and therefore stay
 * aligned. The voiceover has to come after the last cut, because the cursor then equals the
 * video's length.
 */
#include "media/composition/VideoCompositionService.h"

#include "media/composition/CompositionError.h"
#include "media/composition/Framing.h"
#include "model/Cancellation.h"

#include <QHash>

#include <algorithm>
#include <utility>

namespace tavrin {

namespace {

// Cuts (and what is left of them inside their recording) shorter than this are dropped.
constexpr double kMinimumCutSeconds = 0.05;
// A piece of clip sound this short or shorter is not worth a segment.
constexpr double kMinimumAudioSeconds = 0.02;
// addDip fades to this value too, so the backdrop does not jump when a fade ends.
constexpr double kBackdropOpacity = 0.38;
// Two fades take 0.36 s; with the 0.54 s minimum below, more than 0.18 s stays at full strength
// between them.
constexpr double kDipFadeSeconds = 0.18;
// A dipped cut must be longer than this to get its fades.
constexpr double kDipMinimumCutSeconds = 0.54;
constexpr std::int32_t kFramesPerSecond = 30;

constexpr int kMainVideoTrackID = 1;
constexpr int kBackdropTrackID = 2;

bool isUsable(const VideoSegment& cut) {
    return cut.end - cut.start >= kMinimumCutSeconds;
}

float clampedVolume(double volume) {
    return float(std::clamp(volume, 0.0, 1.0));
}

// The working state of one build: the tracks, instructions and ranges made so far.
class Build {
public:
    Build(const EditingTimeline& timeline, const VideoTemplate& videoTemplate, QSizeF renderSize)
        : timeline_(timeline), dips_(videoTemplate.transition == TransitionStyle::dip),
          renderSize_(renderSize), main_{kMainVideoTrackID, MediaType::video, {}},
          backdrop_{kBackdropTrackID, MediaType::video, {}} {}

    // Lays one cut at the cursor; a cut with too little picture inside its recording is
    // skipped without moving the cursor.
    void addCut(const VideoSegment& cut, const LoadedSource& loaded) {
        const MediaTimeRange requested = MediaTimeRange::fromStartToEnd(
            MediaTime::fromSeconds(cut.start), MediaTime::fromSeconds(cut.end));
        // A cut may reach past the recorded picture: 2 s to 6 s of a recording that ends at 5 s
        // keeps 3 s, starting at 2 s.
        const MediaTimeRange range = MediaTimeRange::intersection(requested, loaded.videoRange);
        // Checked again after trimming, since a long enough cut can lose nearly everything here.
        // Returning before anything is appended keeps tracks, instructions and ranges in step.
        if (!(range.duration.seconds() >= kMinimumCutSeconds))
            return;
        const MediaTimeRange target{cursor_, range.duration};
        main_.segments.append({target, loaded.videoTrack, range.start});
        const FramingMode framing = cut.framing.value_or(timeline_.defaultFraming);
        const bool withBackdrop = framing == FramingMode::fitWithBackground;
        // The backdrop plays the same piece of the recording at the same time as the main picture.
        if (withBackdrop)
            backdrop_.segments.append({target, loaded.videoTrack, range.start});
        addClipAudio(cut, loaded, range);

        VideoInstruction instruction{target, Qt::black, {}};
        // The main picture goes in first because the first layer is drawn on top; the backdrop
        // appended below ends up behind it.
        instruction.layers.append(layer(
            kMainVideoTrackID, framingTransform(loaded.naturalSize, loaded.preferredTransform,
                                                renderSize_, framing, cut.offsetX, cut.offsetY)));
        if (withBackdrop) {
            LayerInstruction backdrop =
                layer(kBackdropTrackID, backdropTransform(loaded.naturalSize,
                                                          loaded.preferredTransform, renderSize_));
            backdrop.opacities.append({cursor_, kBackdropOpacity});
            instruction.layers.append(backdrop);
        }
        // Has to follow the layers, which the fades are attached to, and come before the append,
        // which stores a copy.
        if (dips_ && range.duration.seconds() > kDipMinimumCutSeconds)
            addDip(instruction);
        instructions_.append(instruction);
        segmentRanges_.append({cursor_.seconds(), target.end().seconds()});
        cursor_ = target.end();
    }

    // Skipped cuts do not move the cursor, so zero means that nothing was laid.
    bool isEmpty() const { return !(cursor_.seconds() > 0); }

    // The voiceover from time 0, cut off where the video ends.
    void addVoiceover(const LoadedAudioTrack& voiceover) {
        // Needs the final cursor: a 12 s voiceover over 9 s of video is cut to 9 s.
        const MediaTime length = MediaTime::min(voiceover.range.duration, cursor_);
        voiceoverTrack_ = CompositionTrack{nextTrackID(), MediaType::audio, {}};
        voiceoverTrack_->segments.append(
            {{MediaTime(), length}, voiceover.track, voiceover.range.start});
    }

    // Callable on an rvalue only, since it moves the collected tracks, instructions and ranges out
    // and leaves the Build spent.
    BuiltComposition finish() && {
        auto composition = std::make_shared<Composition>();
        composition->tracks.append(std::move(main_));
        if (!backdrop_.segments.isEmpty())
            composition->tracks.append(std::move(backdrop_));
        // The mix needs the numbers of tracks that really exist. These stay empty when no clip
        // sound was laid or no voiceover was added.
        std::optional<int> clipAudioID;
        std::optional<int> voiceoverID;
        if (clipAudio_) {
            clipAudioID = clipAudio_->trackID;
            composition->tracks.append(std::move(*clipAudio_));
        }
        if (voiceoverTrack_) {
            voiceoverID = voiceoverTrack_->trackID;
            composition->tracks.append(std::move(*voiceoverTrack_));
        }
        auto video = std::make_shared<VideoComposition>();
        video->renderSize = renderSize_;
        video->frameDuration = MediaTime(1, kFramesPerSecond);
        video->instructions = std::move(instructions_);
        BuiltComposition built;
        built.composition = std::move(composition);
        built.videoComposition = std::move(video);
        built.audioMix =
            VideoCompositionService::makeAudioMix(clipAudioID, voiceoverID, timeline_.audio);
        built.renderSize = renderSize_;
        built.duration = cursor_.seconds();
        built.segmentRanges = std::move(segmentRanges_);
        return built;
    }

private:
    LayerInstruction layer(int trackID, const Affine& transform) const {
        LayerInstruction result;
        result.trackID = trackID;
        result.transforms.append({cursor_, transform});
        return result;
    }

    // The cut's own sound, at the same distance from the cut's start as it has from the
    // picture in the recording.
    void addClipAudio(const VideoSegment& cut, const LoadedSource& loaded,
                      const MediaTimeRange& range) {
        if (!includesOriginal(timeline_.audio.mode) || cut.isMuted || !loaded.audio)
            return;
        // Picture from 2 s to 5 s with sound beginning at 2.5 s gives 2.5 s of sound, placed 0.5 s
        // after the cursor, so both stay in sync.
        const MediaTimeRange part = MediaTimeRange::intersection(range, loaded.audio->range);
        if (!(part.duration.seconds() > kMinimumAudioSeconds))
            return;
        // Created with the first audible piece, so a composition without clip sound has no such
        // track and the mix gets no entry for it.
        if (!clipAudio_)
            clipAudio_ = CompositionTrack{nextTrackID(), MediaType::audio, {}};
        clipAudio_->segments.append({{cursor_ + (part.start - range.start), part.duration},
                                     loaded.audio->track,
                                     part.start});
    }

    // Every layer fades in from black over the cut's first moments and out at its end.
    void addDip(VideoInstruction& instruction) const {
        // For a cut from 10 s to 12 s the ramps cover 10 to 10.18 s and 11.82 to 12 s.
        const MediaTime fade = MediaTime::fromSeconds(kDipFadeSeconds);
        const MediaTime end = instruction.timeRange.end();
        for (LayerInstruction& each : instruction.layers) {
            const double opacity = each.trackID == kBackdropTrackID ? kBackdropOpacity : 1.0;
            each.ramps.append({{cursor_, fade}, 0, opacity});
            each.ramps.append({{end - fade, fade}, opacity, 0});
        }
    }

    int nextTrackID() { return nextTrackID_++; }

    // A reference, so the timeline has to outlive the Build; buildComposition's argument does.
    const EditingTimeline& timeline_;
    const bool dips_;
    const QSizeF renderSize_;
    MediaTime cursor_;
    CompositionTrack main_;
    CompositionTrack backdrop_;
    std::optional<CompositionTrack> clipAudio_;
    std::optional<CompositionTrack> voiceoverTrack_;
    int nextTrackID_ = kBackdropTrackID + 1;
    QList<VideoInstruction> instructions_;
    QList<BuiltComposition::SegmentRange> segmentRanges_;
};

} // namespace

VideoCompositionService::VideoCompositionService(std::shared_ptr<const MediaSourceLoader> loader)
    : loader_(std::move(loader)) {}

BuiltComposition VideoCompositionService::buildComposition(
    const EditingTimeline& timeline, const QMap<QUuid, Source>& sources,
    const std::optional<QString>& voiceoverFile, const VideoTemplate& videoTemplate, double width,
    double height, std::stop_token token) const {
    QList<VideoSegment> usable;
    std::copy_if(timeline.segments.cbegin(), timeline.segments.cend(), std::back_inserter(usable),
                 isUsable);
    if (usable.isEmpty())
        throw CompositionError::emptyTimeline();

    Build build(timeline, videoTemplate, QSizeF(width, height));
    // Each recording is opened and measured once per build, however many cuts use it.
    QHash<QUuid, LoadedSource> loadedByAsset;
    for (const VideoSegment& cut : usable) {
        throwIfCancelled(token);
        const auto source = sources.constFind(cut.assetID);
        if (source == sources.cend())
            throw CompositionError::missingAsset();
        // The entry is looked up anew for each cut because an insert can move the hash's contents.
        auto loaded = loadedByAsset.constFind(cut.assetID);
        if (loaded == loadedByAsset.cend())
            loaded = loadedByAsset.insert(cut.assetID, loadSource(*source, token));
        build.addCut(cut, *loaded);
    }
    // Cuts can be long enough on paper and still miss their recordings' picture entirely.
    if (build.isEmpty())
        throw CompositionError::emptyTimeline();

    // The loader may return no sound, which is not an error: no voiceover track is made and the
    // clip sound keeps its unducked volume.
    if (includesVoiceover(timeline.audio.mode) && voiceoverFile) {
        if (const auto voiceover = loader_->loadAudio(*voiceoverFile, token))
            build.addVoiceover(*voiceover);
    }
    return std::move(build).finish();
}

LoadedSource VideoCompositionService::loadSource(const Source& source,
                                                 std::stop_token token) const {
    try {
        return loader_->loadMovie(source.filePath, token);
    } catch (const CompositionError&) {
        // The first matching handler wins, so these two pass unchanged before the general one
        // replaces other errors.
        throw;
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception&) {
        throw CompositionError::unreadableTrack(source.asset.originalFilename);
    }
}

std::shared_ptr<const AudioMix>
VideoCompositionService::makeAudioMix(std::optional<int> clipAudioTrackID,
                                      std::optional<int> voiceoverTrackID,
                                      const AudioSettings& audio) {
    auto mix = std::make_shared<AudioMix>();
    if (clipAudioTrackID) {
        // Clamped after multiplying: 1.5 ducked by 0.5 gives 0.75, while without a voiceover 1.5
        // is cut to 1.
        const double volume = voiceoverTrackID ? audio.originalVolume * audio.duckedOriginalVolume
                                               : audio.originalVolume;
        mix->inputs.append({*clipAudioTrackID, clampedVolume(volume)});
    }
    if (voiceoverTrackID)
        mix->inputs.append({*voiceoverTrackID, clampedVolume(audio.voiceoverVolume)});
    if (mix->inputs.isEmpty())
        return nullptr;
    return mix;
}

} // namespace tavrin
