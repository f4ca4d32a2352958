#include "model/Transcript.h"

#include <algorithm>

namespace tavrin {

bool Transcript::isBlank() const {
    return std::none_of(segments.cbegin(), segments.cend(), [](const TranscriptSegment& segment) {
        return !segment.text.trimmed().isEmpty();
    });
}

} // namespace tavrin
