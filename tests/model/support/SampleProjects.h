#pragma once

#include "model/StudioProject.h"

namespace tavrin::testing {

// A small project in which every optional field holds a value and both kinds of recording
// storage occur: one copied clip, one referenced clip, two cuts, a subtitle and an overlay,
// an analysis, two concepts, a cached plan, a transcript and one export. Fixed ids and dates.
StudioProject fullSampleProject();

// A date in UTC from its parts, for fixtures.
QDateTime utcDate(int year, int month, int day, int hour, int minute, int second, int msec = 0);

} // namespace tavrin::testing
