#pragma once

#include <QString>

namespace tavrin {

// One sentence of a text and the stretch of time it is given.
struct SentenceSpan {
    double start = 0;
    double end = 0;
    QString text;
};

} // namespace tavrin
