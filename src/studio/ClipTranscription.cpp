#include "studio/ClipTranscription.h"

#include "ai/speech/TranscriptionError.h"
#include "async/Background.h"
#include "media/ffmpeg/MediaError.h"
#include "media/import/AudioExtraction.h"
#include "media/speech/SpeechExcerpts.h"
#include "model/Cancellation.h"
#include "model/UuidText.h"
#include "storage/FileOperationError.h"
#include "storage/LockedWorkFolder.h"
#include "storage/ScratchFolder.h"
#include "storage/ScratchFolderError.h"

#include <QFileInfo>

namespace tavrin {
namespace {

const QString kAudioExtension = QStringLiteral(".m4a");
// A run's work folder is named by a UUID alone, as the runs before these folders were locked
// named theirs: what those left behind goes too.
const QByteArray kWorkFolderPrefix;

ScratchFolder scratchFolderIn(const QString& scratchParent) {
    return scratchParent.isEmpty() ? ScratchFolder() : ScratchFolder(scratchParent);
}

// The clip's sound as an M4A file for the transcription service, failing as transcription
// does: no sound to listen to, or no file written.
void extractClipAudio(const QString& videoPath, const QString& audioPath,
                      const std::stop_token& token) {
    try {
        extractAudio(videoPath, audioPath, token);
    } catch (const MediaError& error) {
        throw TranscriptionError(error.kind() == MediaError::Kind::noAudio
                                     ? TranscriptionError::Kind::noAudio
                                     : TranscriptionError::Kind::extractionFailed);
    }
}

// The stretches of speech in the clip's sound, each in a file of its own beside it.
QList<SpeechExcerpt> clipSpeechExcerpts(const QString& audioPath, const std::stop_token& token) {
    const QString stem = audioPath.chopped(kAudioExtension.size());
    try {
        return splitSpeech(audioPath, stem, token);
    } catch (const MediaError&) {
        throw TranscriptionError(TranscriptionError::Kind::extractionFailed);
    }
}

// A service that does not time what it hears is sent the clip's speech stretch by
// stretch, so the captions follow the pauses in the sound.
Transcript transcribeClipAudio(const TranscriptionProvider& service, const QString& audioPath,
                               const std::optional<QString>& languageHint, double duration,
                               const std::stop_token& token) {
    if (service.reportsTiming())
        return service.transcribe(audioPath, languageHint, duration, token);
    const QList<SpeechExcerpt> excerpts = clipSpeechExcerpts(audioPath, token);
    if (excerpts.isEmpty())
        throw TranscriptionError(TranscriptionError::Kind::noSpeech);
    return service.transcribeExcerpts(excerpts, languageHint, token);
}

bool isNoSpeech(const TranscriptionError& error) {
    return error.kind() == TranscriptionError::Kind::noSpeech;
}

} // namespace

Async<ClipTranscripts> transcribeClips(ClipTranscriptionRequest request,
                                       std::function<void(int number, int count)> beforeClip,
                                       std::stop_token token) {
    const LockedWorkFolder folder(scratchFolderIn(request.scratchParent).prepare(),
                                  kWorkFolderPrefix);
    if (!folder.made())
        throw FileOperationError(FileOperationError::Kind::createFolder, folder.path(),
                                 QStringLiteral("cannot make the folder"));
    ClipTranscripts result;
    const auto count = static_cast<int>(request.clips.size());
    for (int number = 1; number <= count; ++number) {
        throwIfCancelled(token);
        if (beforeClip)
            beforeClip(number, count);
        const VideoAsset clip = request.clips.at(number - 1);
        const QString audio = folder.filePath(uuidText(clip.id) + kAudioExtension);
        const auto extracting = [store = request.store, projectID = request.projectID, clip, audio,
                                 token] {
            extractClipAudio(store.locateAsset(clip, projectID).filePath, audio, token);
        };
        co_await background(extracting);
        try {
            const auto transcribing = [service = request.service, audio,
                                       hint = request.languageHint, duration = clip.duration,
                                       token] {
                return transcribeClipAudio(*service, audio, hint, duration, token);
            };
            const Transcript transcript = co_await background(transcribing);
            result.timingIsApproximate |= transcript.timingIsApproximate;
            result.transcripts.append({uuidText(clip.id), transcript});
        } catch (const TranscriptionError& error) {
            if (!isNoSpeech(error))
                throw;
        }
    }
    if (result.transcripts.isEmpty())
        throw TranscriptionError(TranscriptionError::Kind::noSpeech);
    co_return result;
}

void removeAbandonedTranscriptionWork(const QString& scratchParent) {
    const ScratchFolder scratch = scratchFolderIn(scratchParent);
    if (!QFileInfo::exists(scratch.path()))
        return;
    try {
        LockedWorkFolder::removeAbandoned(scratch.prepare(), kWorkFolderPrefix);
    } catch (const ScratchFolderError&) {
        // Not a private folder of this user: nothing in it is ours to remove.
    }
}

std::optional<QString> transcriptionLanguageHint(const QString& languageCode) {
    if (languageCode == QLatin1String("fil"))
        return QStringLiteral("tl");
    if (languageCode == QLatin1String("en"))
        return QStringLiteral("en");
    return std::nullopt;
}

} // namespace tavrin
