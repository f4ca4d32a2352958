#include "media/import/StillSource.h"

#include "model/Cancellation.h"

#include <exception>

namespace tavrin {

QList<std::optional<QImage>> StillSource::grabEach(const QList<double>& times,
                                                   const std::stop_token& token) {
    QList<std::optional<QImage>> stills;
    stills.reserve(times.size());
    for (const double time : times) {
        throwIfCancelled(token);
        try {
            stills.append(grab(time));
        } catch (const std::exception&) {
            stills.append(std::nullopt);
        }
    }
    return stills;
}

} // namespace tavrin
