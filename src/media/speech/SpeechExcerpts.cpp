#include "media/speech/SpeechExcerpts.h"

#include "media/speech/MonoSamples.h"
#include "media/speech/MonoWaveFile.h"
#include "media/speech/SilenceDetection.h"
#include "media/speech/SpeechBand.h"
#include "media/speech/SpeechLevel.h"
#include "media/speech/SpeechStretches.h"
#include "model/Cancellation.h"

#include <algorithm>
#include <optional>

namespace tavrin {
namespace {

// Speech recognisers are trained on 16 kHz sound; 16-bit mono at that rate is 32 kB a
// second, so ten minutes stay well inside a 25 MB upload.
constexpr int kSampleRate = 16000;
constexpr double kLongestStretch = 600;
// Pauses shorter than this (between words, at commas) stay inside a stretch.
constexpr double kShortestPause = 0.5;
// Speech longer than a sentence or two without such a pause (a speaker who pauses only
// briefly) is split at its short pauses, into pieces about a sentence long, so that the
// captions spread over each piece stay near their sentences.
constexpr double kSplitLongerThan = 6;
constexpr double kSplitPiecesLongerThan = 3;
// A short pause: the sound falls to the background's own peak, as it does between
// sentences, for at least this long; the hiss or closure inside a word seldom does.
constexpr double kShortestShortPause = 0.1;
// Quiet kept around a stretch in its file, so a soft first or last sound is not clipped.
constexpr double kMargin = 0.2;
// The sound measured against its pause levels puts every pause under this one level, and
// the background under this one divided by kPauseAboveBackground.
constexpr double kRelativePauseLevel = 0.01;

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
QList<TimeSpan> pausesAndEnds(const MonoSamples& relative, const std::stop_token& token) {
    QList<TimeSpan> pauses = findSilences(relative, kRelativePauseLevel, kShortestPause, token);
    const std::optional<TimeSpan> sound = loudSpan(relative, kRelativePauseLevel);
    if (!sound)
        return {{0, relative.duration()}};
    pauses.prepend({0, sound->start});
    pauses.append({sound->end, relative.duration()});
    return pauses;
}

// The pauses too short to part stretches of their own, where a long one may be split.
QList<TimeSpan> shortPauses(const MonoSamples& relative, const std::stop_token& token) {
    QList<TimeSpan> found;
    for (const TimeSpan& quiet : findSilences(relative, kRelativePauseLevel / kPauseAboveBackground,
                                              kShortestShortPause, token)) {
        if (quiet.length() < kShortestPause)
            found.append(quiet);
    }
    return found;
}

// The stretches of speech, found in the speech band of the sound against its pause levels.
QList<TimeSpan> findSpeechStretches(const MonoSamples& audio, const std::stop_token& token) {
    const MonoSamples band = speechBand(audio, token);
    const std::optional<PauseLevels> levels = pauseLevels(band, kShortestPause);
    if (!levels)
        return {};
    const MonoSamples relative = againstPauseLevels(band, *levels, kRelativePauseLevel);
    SpeechStretchRules rules;
    rules.splitLongerThan = kSplitLongerThan;
    rules.splitPiecesLongerThan = kSplitPiecesLongerThan;
    rules.longest = kLongestStretch;
    return speechStretches(
        pausesAndEnds(relative, token), shortPauses(relative, token), relative.duration(), rules,
        [&relative](double from, double to) { return quietestMoment(relative, from, to); });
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
