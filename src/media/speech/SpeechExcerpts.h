#pragma once

#include "media/speech/SpeechExcerpt.h"

#include <QList>
#include <QString>

#include <stop_token>

namespace tavrin {

// Finds the stretches of speech in an audio file, between its pauses (quiet, or filled by a
// steady background under the voice), and writes each as a WAV file named `outputStem` +
// "-<number>.wav" (numbered from 1). A stretch longer than one upload may hold is cut at a quiet
// moment. Gives the stretches in order; none when the sound holds nothing loud enough to be speech.
// Throws MediaError and Cancelled.
QList<SpeechExcerpt> splitSpeech(const QString& audioPath, const QString& outputStem,
                                 const std::stop_token& token);

} // namespace tavrin
