#pragma once

#include "ai/analysis/SentenceSpan.h"
#include "model/CaptionSegment.h"
#include "model/Transcript.h"
#include "model/VideoSegment.h"

#include <QList>
#include <QMap>
#include <QString>

namespace tavrin {

// Subtitles from text without word timing: time is shared among sentences and
// on-screen chunks in proportion to their length in user-perceived characters.

// One sentence over start ... end, in chunks short enough for the screen.
QList<CaptionSegment> splitCaptionText(const QString& text, double start, double end);

// The sentences of a text with start ... end shared among them.
QList<SentenceSpan> sentenceSpans(const QString& text, double start, double end);

// A whole script spread over 0 ... duration.
QList<CaptionSegment> captionsForText(const QString& text, double duration);

// The transcripts' speech laid onto the timeline that the cuts make, keyed by the
// upper-case text of each clip's id.
QList<CaptionSegment> captionsFromTranscripts(const QList<VideoSegment>& cuts,
                                              const QMap<QString, Transcript>& transcripts);

} // namespace tavrin
