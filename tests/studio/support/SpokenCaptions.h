#pragma once

#include "studio/support/SpokenSentences.h"

#include "storage/ProjectStore.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace tavrin::testing {

// Twelve sentences a creator says about a product, some with a pause at a comma or a number
// that takes longer to say than to write.
QStringList productTalk();

// Captions as the text each shows and when it starts, in order.
using CaptionStarts = QList<std::pair<QString, double>>;

// How far captions start from where their sentences' sound starts. A sentence's caption is
// the next one, in order, that shows the sentence or its first words: an upload that ends
// inside a sentence is heard saying only its first part.
struct StartErrors {
    double mean = 0;
    double worst = 0;
    // The sentences without a caption of their own; they count in neither figure.
    qsizetype uncaptioned = 0;
};

StartErrors startErrors(const QList<SpokenSentence>& sentences, const CaptionStarts& captions);

// The captions that appear while no sentence is being spoken. One up to 0.1 s ahead of its
// sentence still reads as on time.
qsizetype startsInPauses(const QList<SpokenSentence>& sentences, const CaptionStarts& captions);

// The sentences spread evenly over the recording by length: the captions a single upload of
// the whole recording gets.
CaptionStarts evenlySpread(const QList<SpokenSentence>& sentences, double duration);

// A recording's captions, made the way the studio makes them: its WAV file transcribed as a
// clip of its own by gpt-transcribe, answered by a SentenceListener, and laid on a timeline
// of the whole clip.
struct SpokenCaptions {
    bool transcribed = false;
    bool timingIsApproximate = false;
    CaptionStarts captions;
    int uploads = 0;
    int mostInFlight = 0;
    // Seconds of sound in the longest upload.
    double longestUpload = 0;
};

// Writes the recording to `wavePath` and transcribes it with its work folder inside
// `scratchParent`, waiting on the event loop for the end.
SpokenCaptions captionSpokenRecording(const SpokenRecording& recording, const QString& wavePath,
                                      const ProjectStore& store, const QString& scratchParent);

} // namespace tavrin::testing
