#pragma once

#include "model/CaptionSegment.h"

#include <QList>
#include <QString>

namespace tavrin {

// "HH:MM:SS,mmm" for a time in seconds, rounded to the nearest millisecond (halves away
// from zero). Negative and non-finite times give 0; hours are never wrapped.
QString srtTimestamp(double seconds);

// The SubRip text of the captions that have text and end after they start, ordered by
// start (equal starts keep their order) and numbered from 1. Lines end in "\n".
QString makeSRT(const QList<CaptionSegment>& captions);

} // namespace tavrin
