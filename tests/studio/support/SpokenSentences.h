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

// One sentence of a recording and when its sound starts and ends.
struct SpokenSentence {
    QString text;
    double start = 0;
    double end = 0;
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

// Writes the recording as a 16-bit WAV file.
void writeRecording(const SpokenRecording& recording, const QString& wavePath);

// OpenAI's transcription endpoint as a listener who knows the recording: it finds where in
// the recording an uploaded WAV file lies, by matching the loudness of its sound over time,
// and answers with the sentences whose middle the upload holds, in the gpt-transcribe
// reply's form. Counts how many uploads were in flight at once.
class SentenceListener final : public HTTPClient {
public:
    explicit SentenceListener(const SpokenRecording& recording);

    HTTPResponse send(const HTTPRequest& request, std::stop_token token) override;

    int uploads() const;
    int mostInFlight() const;

private:
    // Where in the recording the upload's sound lies, and for how long; seconds.
    std::pair<double, double> locate(const QByteArray& wave) const;
    QString heardText(double from, double to) const;

    QList<SpokenSentence> sentences_;
    std::vector<double> loudness_; // of the recording, one value per 10 ms
    mutable std::mutex mutex_;
    int inFlight_ = 0;
    int mostInFlight_ = 0;
    int uploads_ = 0;
};

} // namespace tavrin::testing
