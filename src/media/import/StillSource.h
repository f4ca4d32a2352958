#pragma once

#include <QImage>
#include <QList>

#include <optional>
#include <stop_token>

namespace tavrin {

// Something that gives upright stills of one recording by time; the frame sampler's view
// of a movie, so tests can hand it pictures without files.
class StillSource {
public:
    virtual ~StillSource() = default;
    // The still at `seconds`; throws when none can be taken.
    virtual QImage grab(double seconds) = 0;
    // The stills at all of `times` (in any order), one per time in the same order, nothing
    // where a still cannot be taken. Knowing every time at once lets a movie be read in one
    // pass; this default takes them one by one. Throws Cancelled when the token is stopped
    // (checked before each still).
    virtual QList<std::optional<QImage>> grabEach(const QList<double>& times,
                                                  const std::stop_token& token);
};

} // namespace tavrin
