#pragma once

#include <QString>

namespace tavrin {

// One stretch of speech of a recording, written to an audio file of its own. start and
// end are the speech's times in the recording; the file may hold a little of the quiet
// around it.
struct SpeechExcerpt {
    double start = 0;
    double end = 0;
    QString audioPath;

    friend bool operator==(const SpeechExcerpt&, const SpeechExcerpt&) = default;
};

} // namespace tavrin
