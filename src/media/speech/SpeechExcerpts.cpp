#include "media/speech/SpeechExcerpts.h"

#include "media/speech/MonoSamples.h"
#include "media/speech/MonoWaveFile.h"
#include "media/speech/SilenceDetection.h"
#include "media/speech/SpeechBand.h"
#include "media/speech/SpeechLevel.h"
#include "media/speech/SpeechStretches.h"
#include "model/Cancellation.h"

#include <algorithm>

namespace tavrin {
namespace {

// Speech recognisers are trained on 16 kHz sound; 16-bit mono at that rate is 32 kB a
// second, so ten minutes stay well inside a 25 MB upload.
constexpr int kSampleRate = 16000;
constexpr double kLongestStretch = 600;
// Pauses shorter than this (between words, at commas) stay inside a stretch.
constexpr double kShortestPause = 0.5;
// Quiet kept around a stretch in its file, so a soft first or last sound is not clipped.
constexpr double kMargin = 0.2;

// The part of the sound a stretch's file holds: its speech, with some of the quiet on
// either side, never more than half of the pause to the next stretch.
TimeSpan withMargins(const QList<TimeSpan>& stretches, qsizetype index, double duration) {
    const TimeSpan& stretch = stretches.at(index);
    const double before = index > 0 ? stretches.at(index - 1).end : 0;
    const double after = index + 1 < stretches.size() ? stretches.at(index + 1).start : duration;
    return {stretch.start - std::min(kMargin, (stretch.start - before) / 2),
            stretch.end + std::min(kMargin, (after - stretch.end) / 2)};
}

// The pauses, with the quiet before the first sound and after the last, however short:
// at the ends of the file there are no words for a short quiet to lie between.
QList<TimeSpan> pausesAndEnds(const MonoSamples& audio, double threshold,
                              const std::stop_token& token) {
    QList<TimeSpan> pauses = findSilences(audio, threshold, kShortestPause, token);
    const std::optional<TimeSpan> sound = loudSpan(audio, threshold);
    if (!sound)
        return {{0, audio.duration()}};
    pauses.prepend({0, sound->start});
    pauses.append({sound->end, audio.duration()});
    return pauses;
}

// The stretches of speech, found in the speech band of the sound.
QList<TimeSpan> findSpeechStretches(const MonoSamples& audio, const std::stop_token& token) {
    const MonoSamples band = speechBand(audio, token);
    const std::optional<double> threshold = pauseThreshold(band, kShortestPause);
    if (!threshold)
        return {};
    SpeechStretchRules rules;
    rules.longest = kLongestStretch;
    return speechStretches(
        pausesAndEnds(band, *threshold, token), band.duration(), rules,
        [&band](double from, double to) { return quietestMoment(band, from, to); });
}

} // namespace

QList<SpeechExcerpt> splitSpeech(const QString& audioPath, const QString& outputStem,
                                 const std::stop_token& token) {
    const MonoSamples audio = readMonoSamples(audioPath, kSampleRate, token);
    const QList<TimeSpan> stretches = findSpeechStretches(audio, token);
    QList<SpeechExcerpt> excerpts;
    for (qsizetype i = 0; i < stretches.size(); ++i) {
        throwIfCancelled(token);
        const TimeSpan kept = withMargins(stretches, i, audio.duration());
        const QString path = outputStem + QStringLiteral("-%1.wav").arg(i + 1);
        writeMonoWaveFile(audio.between(kept.start, kept.end), kSampleRate, path);
        excerpts.append({stretches.at(i).start, stretches.at(i).end, path});
    }
    return excerpts;
}

} // namespace tavrin
