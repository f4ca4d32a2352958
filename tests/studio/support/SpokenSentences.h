#pragma once

#include "ai/http/HTTPClient.h"
#include "media/support/BackgroundSound.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <mutex>
#include <vector>

namespace tavrin::testing {

// A part of a sentence up to a comma or its end, and when its sound starts and ends.
struct SpokenPhrase {
    QString text;
    double start = 0;
    double end = 0;
};

// One sentence of a recording and when its sound starts and ends.
struct SpokenSentence {
    QString text;
    double start = 0;
    double end = 0;
    // Its parts between the pauses the voice makes at its commas; the whole sentence when
    // it has no comma.
    QList<SpokenPhrase> phrases;
};

// Sentences spoken by espeak-ng one after another, with known quiet between them.
struct SpokenRecording {
    int sampleRate = 0;
    std::vector<qint16> samples;
    QList<SpokenSentence> sentences;

    double duration() const;
};

// Speaks each sentence on its own with espeak-ng (American English), trims the quiet the
// voice leaves around it, and lays the sentences out with pausesBefore[i] seconds of silence
// before sentence i and `tail` seconds after the last.
SpokenRecording speakSentences(const QStringList& sentences, const QList<double>& pausesBefore,
                               double tail);

// Lays a steady background under the whole recording, its RMS `decibelsBelowVoice` under
// the RMS of the sentences.
void addBackground(SpokenRecording& recording, fixtures::BackgroundSound kind,
                   double decibelsBelowVoice);

// From `from` seconds on, a background's RMS lies `decibelsBelowVoice` under the RMS of the
// sentences, reached from the level before (none before the first) over `rampSeconds`.
struct BackgroundLevel {
    double from = 0;
    double decibelsBelowVoice = 0;
    double rampSeconds = 0.1;
};

// Lays `sound` (a background at any level, at the recording's rate) under the recording at
// the levels given, in order of their moments.
void addBackground(SpokenRecording& recording, const std::vector<double>& sound,
                   const QList<BackgroundLevel>& levels);

// Six espeak-ng voices, men's and women's, each talking on about its own things: the murmur
// of a filled room. `count` samples at the rate espeak-ng speaks at, the same each run.
std::vector<double> babble(std::size_t count);

// Writes the recording as a 16-bit WAV file.
void writeRecording(const SpokenRecording& recording, const QString& wavePath);

// OpenAI's transcription endpoint as a listener who knows the recording: it finds where in
// the recording an uploaded WAV file lies, by matching the loudness of its sound over time,
// and answers with the phrases whose middle the upload holds (whole sentences, or the part
// of one up to or from a comma), in the gpt-transcribe reply's form. Counts how many uploads
// were in flight at once, and measures the longest.
class SentenceListener final : public HTTPClient {
public:
    explicit SentenceListener(const SpokenRecording& recording);

    HTTPResponse send(const HTTPRequest& request, std::stop_token token) override;

    int uploads() const;
    int mostInFlight() const;
    // Seconds of sound in the longest upload.
    double longestUpload() const;

private:
    // Where in the recording the upload's sound lies, and for how long; seconds.
    std::pair<double, double> locate(const QByteArray& wave) const;
    QString heardText(double from, double to) const;

    QList<SpokenPhrase> phrases_;
    std::vector<double> loudness_; // of the recording, one value per 10 ms
    mutable std::mutex mutex_;
    int inFlight_ = 0;
    int mostInFlight_ = 0;
    int uploads_ = 0;
    double longestUpload_ = 0;
};

} // namespace tavrin::testing
