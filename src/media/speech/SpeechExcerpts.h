#pragma once

#include "media/speech/SpeechExcerpt.h"

#include <QList>
#include <QString>

#include <stop_token>

namespace tavrin {

// Finds the stretches of speech in an audio file, between its pauses (quiet, or filled by a
// background under the voice that may start, stop or change its level), and writes each as
// a WAV file named `outputStem` + "-<number>.wav" (numbered from 1). Speech that runs on for
// more than a sentence or two without such a pause is split at its short pauses, about a
// sentence a piece; a stretch longer than one upload may hold is cut at a quiet moment. Gives
// the stretches in order; none when the sound holds nothing loud enough to be speech.
// Throws MediaError and Cancelled.
QList<SpeechExcerpt> splitSpeech(const QString& audioPath, const QString& outputStem,
                                 const std::stop_token& token);

} // namespace tavrin
