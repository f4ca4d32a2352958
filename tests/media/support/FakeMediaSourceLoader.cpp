/*
 * Answers load requests from tables filled by the test, without touching files. Both loads go
 * through answer, which counts the opening, checks for cancellation, runs a planned failure and
 * only then looks up the path.
 */
#include "media/support/FakeMediaSourceLoader.h"

#include "model/Cancellation.h"

#include <stdexcept>

namespace tavrin::testing {

LoadedSource FakeMediaSourceLoader::movie(const QString& path, double videoSeconds,
                                          double audioSeconds, QSizeF naturalSize) {
    LoadedSource loaded;
    loaded.videoTrack = {path, 0};
    loaded.videoRange = {MediaTime(), MediaTime::fromSeconds(videoSeconds)};
    loaded.naturalSize = naturalSize;
    // Negative means no audio track, 0 means audio as long as the video, and a positive value is
    // its own length: 10 and 0 give 10 s of each.
    if (audioSeconds >= 0) {
        const double seconds = audioSeconds > 0 ? audioSeconds : videoSeconds;
        loaded.audio = LoadedAudioTrack{{path, 1}, {MediaTime(), MediaTime::fromSeconds(seconds)}};
    }
    return loaded;
}

void FakeMediaSourceLoader::addMovie(const QString& path, const LoadedSource& movie) {
    movies_.insert(path, movie);
}

// An empty `audio` makes loadAudio return nothing for this path, whereas a path never added makes
// it throw.
void FakeMediaSourceLoader::addAudio(const QString& path, std::optional<LoadedAudioTrack> audio) {
    audio_.insert(path, std::move(audio));
}

void FakeMediaSourceLoader::failWith(const QString& path, std::function<void()> thrower) {
    failures_.insert(path, std::move(thrower));
}

LoadedSource FakeMediaSourceLoader::loadMovie(const QString& filePath,
                                              std::stop_token token) const {
    return answer(movies_, filePath, token);
}

std::optional<LoadedAudioTrack> FakeMediaSourceLoader::loadAudio(const QString& filePath,
                                                                 std::stop_token token) const {
    return answer(audio_, filePath, token);
}

template <typename Answer>
Answer FakeMediaSourceLoader::answer(const QHash<QString, Answer>& table, const QString& path,
                                     std::stop_token token) const {
    {
        // The lock covers only the counts. The tables are read without it, so fill them before
        // loads start on other threads.
        std::lock_guard lock(mutex_);
        ++openings_[path];
    }
    throwIfCancelled(token);
    // A thrower that returns without throwing lets the lookup go on.
    if (const auto failure = failures_.constFind(path); failure != failures_.cend())
        (*failure)();
    const auto found = table.constFind(path);
    if (found == table.cend())
        throw std::runtime_error("unreadable file");
    return *found;
}

int FakeMediaSourceLoader::openings(const QString& path) const {
    std::lock_guard lock(mutex_);
    // A path never asked for gives 0.
    return openings_.value(path);
}

} // namespace tavrin::testing
