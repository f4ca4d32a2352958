#pragma once

#include "media/composition/MediaSourceLoader.h"

#include <QHash>
#include <QString>

#include <functional>
#include <mutex>

namespace tavrin::testing {

// A loader that answers from a table instead of opening files, and counts the openings.
// A path without an entry throws a plain std::runtime_error, as an unreadable file would.
class FakeMediaSourceLoader : public MediaSourceLoader {
public:
    // A recording whose video runs from 0 for videoSeconds, with sound over the same
    // stretch unless audioSeconds says otherwise (negative: no sound at all).
    static LoadedSource movie(const QString& path, double videoSeconds, double audioSeconds = 0,
                              QSizeF naturalSize = QSizeF(1920, 1080));

    void addMovie(const QString& path, const LoadedSource& movie);
    void addAudio(const QString& path, std::optional<LoadedAudioTrack> audio);
    // Runs instead of the lookup for that path, to throw what a test needs.
    void failWith(const QString& path, std::function<void()> thrower);

    LoadedSource loadMovie(const QString& filePath, std::stop_token token) const override;
    std::optional<LoadedAudioTrack> loadAudio(const QString& filePath,
                                              std::stop_token token) const override;

    int openings(const QString& path) const;

private:
    template <typename Answer>
    Answer answer(const QHash<QString, Answer>& table, const QString& path,
                  std::stop_token token) const;

    QHash<QString, LoadedSource> movies_;
    QHash<QString, std::optional<LoadedAudioTrack>> audio_;
    QHash<QString, std::function<void()>> failures_;
    mutable std::mutex mutex_;
    mutable QHash<QString, int> openings_;
};

} // namespace tavrin::testing
