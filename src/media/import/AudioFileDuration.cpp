#include "media/import/AudioFileDuration.h"

#include "media/import/MediaSource.h"

#include <cmath>

namespace tavrin {

double audioFileDuration(const QString& path) {
    try {
        const double seconds = loadSource(path).duration;
        return std::isfinite(seconds) ? seconds : 0;
    } catch (...) {
        return 0;
    }
}

} // namespace tavrin
