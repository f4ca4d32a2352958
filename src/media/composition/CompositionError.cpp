/*
 * Turns each kind of failure into the sentence shown to the user. Only unreadableTrack uses the
 * stored file name, set between curly quotes.
 */
#include "media/composition/CompositionError.h"

namespace tavrin {

QString CompositionError::message() const {
    switch (kind_) {
    case Kind::unreadableTrack:
        return QStringLiteral("\u201C") + filename_ +
               QStringLiteral("\u201D could not be read. The file may be damaged or in an "
                              "unsupported format.");
    case Kind::emptyTimeline:
        return QStringLiteral(
            "There are no clips on the timeline yet. Add a clip or choose Create Video.");
    case Kind::missingAsset:
        return QStringLiteral(
            "A clip on the timeline refers to a recording that is no longer in this project.");
    case Kind::cannotCreateTrack:
        return QStringLiteral("The video could not be prepared. Try again.");
    }
    // Each enumerator returns above. Leaving out a default label lets compilers warn when a new
    // Kind has no case.
    return {};
}

} // namespace tavrin
