#include "studio/support/SpokenSentences.h"

#include "ai/speech/EspeakSpeechEngine.h"
#include "ai/speech/WaveFileWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <span>
#include <stdexcept>

namespace tavrin::testing {
namespace {

constexpr double kFrameSeconds = 0.01;
// espeak-ng leaves near-silent samples around its speech; below this they are quiet.
constexpr int kQuietSample = 64;
// espeak-ng pauses at a comma for longer than this; its stops and gaps between words are shorter.
constexpr double kShortestCommaPause = 0.1;
// The quiet between two rounds of a babbling talker's words.
constexpr double kBreathSeconds = 0.4;

// The RMS of each 10 ms frame, as a fraction of full scale.
std::vector<double> loudnessOf(std::span<const qint16> samples, int sampleRate) {
    const auto frame = std::size_t(sampleRate * kFrameSeconds);
    std::vector<double> loudness;
    for (std::size_t first = 0; first + frame <= samples.size(); first += frame) {
        double sum = 0;
        for (std::size_t i = first; i < first + frame; ++i)
            sum += double(samples[i]) * samples[i];
        loudness.push_back(std::sqrt(sum / double(frame)) / 32768.0);
    }
    return loudness;
}

std::vector<qint16> speak(EspeakSpeechEngine& engine, const SpeechEngine::Utterance& utterance,
                          int& sampleRate) {
    std::vector<qint16> samples;
    engine.render(utterance, [&](const SpeechEngine::Buffer& buffer) {
        sampleRate = buffer.sampleRate > 0 ? buffer.sampleRate : sampleRate;
        samples.insert(samples.end(), buffer.samples.begin(), buffer.samples.end());
        return true;
    });
    const auto loud = [](qint16 sample) { return std::abs(int(sample)) >= kQuietSample; };
    const auto first = std::find_if(samples.begin(), samples.end(), loud);
    const auto last = std::find_if(samples.rbegin(), samples.rend(), loud).base();
    if (first >= last)
        throw std::runtime_error("espeak-ng spoke nothing");
    return {first, last};
}

double rmsOf(const std::vector<double>& sound) {
    double sum = 0;
    for (const double sample : sound)
        sum += sample * sample;
    return sound.empty() ? 0 : std::sqrt(sum / double(sound.size()));
}

// The RMS of the sentences' samples.
double voiceLevel(const SpokenRecording& recording) {
    double sum = 0;
    std::size_t voiced = 0;
    for (const SpokenSentence& sentence : recording.sentences) {
        const auto first = std::size_t(sentence.start * recording.sampleRate);
        const auto last =
            std::min(recording.samples.size(), std::size_t(sentence.end * recording.sampleRate));
        for (std::size_t i = first; i < last; ++i)
            sum += double(recording.samples[i]) * recording.samples[i];
        voiced += last - first;
    }
    return voiced > 0 ? std::sqrt(sum / double(voiced)) : 0;
}

// The stretches of quiet samples at least `shortest` samples long, longest first.
std::vector<std::pair<std::size_t, std::size_t>> quietRuns(const std::vector<qint16>& samples,
                                                           std::size_t shortest) {
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= samples.size(); ++i) {
        if (i < samples.size() && std::abs(int(samples[i])) < kQuietSample)
            continue;
        if (i - start >= shortest)
            runs.emplace_back(start, i);
        start = i + 1;
    }
    std::stable_sort(runs.begin(), runs.end(), [](const auto& a, const auto& b) {
        return a.second - a.first > b.second - b.first;
    });
    return runs;
}

// The sentence's parts up to each comma, timed by the longest quiet stretches of its sound,
// one for each comma; `start` is when the sound begins in the recording.
QList<SpokenPhrase> phrasesOf(const QString& sentence, const std::vector<qint16>& spoken,
                              int sampleRate, double start) {
    const QStringList parts = sentence.split(QStringLiteral(", "));
    std::vector<std::pair<std::size_t, std::size_t>> pauses =
        quietRuns(spoken, std::size_t(kShortestCommaPause * sampleRate));
    if (pauses.size() < std::size_t(parts.size() - 1))
        return {{sentence, start, start + double(spoken.size()) / sampleRate}};
    pauses.resize(std::size_t(parts.size() - 1));
    std::sort(pauses.begin(), pauses.end());
    QList<SpokenPhrase> phrases;
    std::size_t from = 0;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        const std::size_t to = last ? spoken.size() : pauses[std::size_t(i)].first;
        phrases.append({last ? parts.at(i) : parts.at(i) + QLatin1Char(','),
                        start + double(from) / sampleRate, start + double(to) / sampleRate});
        if (!last)
            from = pauses[std::size_t(i)].second;
    }
    return phrases;
}

// The samples of the file part of a multipart upload that holds a mono 16-bit WAV file.
std::pair<std::vector<qint16>, int> uploadedWave(const QByteArray& body) {
    const qsizetype part = body.indexOf("filename=\"audio.wav\"");
    const qsizetype start = body.indexOf("\r\n\r\n", part) + 4;
    const QByteArray wave = body.mid(start, body.lastIndexOf("\r\n--") - start);
    int sampleRate = 0;
    for (qsizetype chunk = 12; chunk + 8 <= wave.size();) {
        const QByteArray id = wave.mid(chunk, 4);
        const auto size = qsizetype(qFromLittleEndian<quint32>(wave.constData() + chunk + 4));
        if (id == "fmt ")
            sampleRate = int(qFromLittleEndian<quint32>(wave.constData() + chunk + 12));
        if (id == "data") {
            std::vector<qint16> samples(std::size_t(std::min(size, wave.size() - chunk - 8) / 2));
            for (std::size_t i = 0; i < samples.size(); ++i)
                samples[i] = qFromLittleEndian<qint16>(wave.constData() + chunk + 8 + 2 * i);
            return {samples, sampleRate};
        }
        chunk += 8 + size + (size & 1);
    }
    throw std::runtime_error("the upload holds no WAV data");
}

} // namespace

double SpokenRecording::duration() const {
    return sampleRate > 0 ? double(samples.size()) / sampleRate : 0;
}

SpokenRecording speakSentences(const QStringList& sentences, const QList<double>& pausesBefore,
                               double tail) {
    EspeakSpeechEngine engine;
    SpokenRecording recording;
    for (qsizetype i = 0; i < sentences.size(); ++i) {
        int rate = recording.sampleRate;
        const std::vector<qint16> spoken =
            speak(engine, {sentences.at(i), QStringLiteral("gmw/en-US")}, rate);
        recording.sampleRate = rate;
        recording.samples.resize(recording.samples.size() + std::size_t(pausesBefore.at(i) * rate));
        const double start = recording.duration();
        recording.samples.insert(recording.samples.end(), spoken.begin(), spoken.end());
        recording.sentences.append({sentences.at(i), start, recording.duration(),
                                    phrasesOf(sentences.at(i), spoken, rate, start)});
    }
    recording.samples.resize(recording.samples.size() + std::size_t(tail * recording.sampleRate));
    return recording;
}

void addBackground(SpokenRecording& recording, fixtures::BackgroundSound kind,
                   double decibelsBelowVoice) {
    addBackground(
        recording,
        fixtures::backgroundSound(kind, recording.samples.size(), recording.sampleRate, 1),
        {{0, decibelsBelowVoice}});
}

void addBackground(SpokenRecording& recording, const std::vector<double>& sound,
                   const QList<BackgroundLevel>& levels) {
    const double soundLevel = rmsOf(sound);
    const double voice = voiceLevel(recording);
    for (std::size_t i = 0; i < recording.samples.size(); ++i) {
        const double t = double(i) / recording.sampleRate;
        double gain = 0;
        for (const BackgroundLevel& level : levels) {
            if (t < level.from)
                break;
            const double target =
                fixtures::levelBelow(voice, level.decibelsBelowVoice) / soundLevel;
            const double reached = level.rampSeconds > 0 ? (t - level.from) / level.rampSeconds : 1;
            gain += (target - gain) * std::min(reached, 1.0);
        }
        const double value = recording.samples[i] + gain * sound.at(i);
        recording.samples[i] = qint16(std::clamp(std::lround(value), -32768L, 32767L));
    }
}

std::vector<double> babble(std::size_t count) {
    const struct {
        const char* voice;
        const char* words;
    } talkers[] = {
        {"gmw/en-US+f2", "Did you see the game last night? They scored twice in the last "
                         "minute and everyone went home happy."},
        {"gmw/en+m3", "I think we should leave before the traffic gets bad, the bridge is "
                      "closed again this week."},
        {"gmw/en-GB-scotland+f4", "She said the new office is bigger, but the coffee is "
                                  "terrible and the windows do not open."},
        {"gmw/en-029+m1", "We can meet on Tuesday at the usual place, unless it rains, then "
                          "we stay inside."},
        {"gmw/en-US+m7", "The kids loved the museum, especially the room with the old trains "
                         "and the big clock."},
        {"gmw/en+f5", "My brother is moving to the city next month and he still has not "
                      "found a flat he likes."},
    };
    EspeakSpeechEngine engine;
    std::vector<double> sound(count);
    std::size_t offset = 0;
    for (const auto& talker : talkers) {
        int rate = 0;
        const std::vector<qint16> talk = speak(
            engine, {QString::fromLatin1(talker.words), QString::fromLatin1(talker.voice)}, rate);
        // Each talker starts at another point of what it says, and breathes between rounds.
        const std::size_t round = talk.size() + std::size_t(kBreathSeconds * rate);
        offset += round / std::size(talkers);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t at = (i + offset) % round;
            sound[i] += at < talk.size() ? talk[at] : 0;
        }
    }
    return sound;
}

void writeRecording(const SpokenRecording& recording, const QString& wavePath) {
    WaveFileWriter writer;
    if (!writer.open(wavePath, recording.sampleRate, 1) || !writer.append(recording.samples) ||
        !writer.finish())
        throw std::runtime_error("the recording could not be written");
}

SentenceListener::SentenceListener(const SpokenRecording& recording)
    : loudness_(loudnessOf(recording.samples, recording.sampleRate)) {
    for (const SpokenSentence& sentence : recording.sentences)
        phrases_.append(sentence.phrases);
}

HTTPResponse SentenceListener::send(const HTTPRequest& request, std::stop_token) {
    {
        std::lock_guard lock(mutex_);
        ++uploads_;
        mostInFlight_ = std::max(mostInFlight_, ++inFlight_);
    }
    const auto [from, length] = locate(request.body);
    const QJsonObject reply{
        {QStringLiteral("text"), heardText(from, from + length)},
        {QStringLiteral("languages"),
         QJsonArray{QJsonObject{{QStringLiteral("code"), QStringLiteral("en")}}}},
        {QStringLiteral("usage"), QJsonObject{{QStringLiteral("type"), QStringLiteral("duration")},
                                              {QStringLiteral("seconds"), std::ceil(length)}}}};
    std::lock_guard lock(mutex_);
    --inFlight_;
    longestUpload_ = std::max(longestUpload_, length);
    return {200, {}, QJsonDocument(reply).toJson(QJsonDocument::Compact)};
}

std::pair<double, double> SentenceListener::locate(const QByteArray& body) const {
    const auto [samples, sampleRate] = uploadedWave(body);
    const std::vector<double> heard = loudnessOf(samples, sampleRate);
    std::size_t best = 0;
    double bestDistance = std::numeric_limits<double>::max();
    for (std::size_t offset = 0; offset + heard.size() <= loudness_.size(); ++offset) {
        double distance = 0;
        for (std::size_t i = 0; i < heard.size(); ++i)
            distance += std::abs(heard[i] - loudness_[offset + i]);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = offset;
        }
    }
    return {double(best) * kFrameSeconds, double(samples.size()) / sampleRate};
}

QString SentenceListener::heardText(double from, double to) const {
    QStringList heard;
    for (const SpokenPhrase& phrase : phrases_) {
        const double middle = (phrase.start + phrase.end) / 2;
        if (middle >= from && middle <= to)
            heard.append(phrase.text);
    }
    return heard.join(QLatin1Char(' '));
}

int SentenceListener::uploads() const {
    std::lock_guard lock(mutex_);
    return uploads_;
}

int SentenceListener::mostInFlight() const {
    std::lock_guard lock(mutex_);
    return mostInFlight_;
}

double SentenceListener::longestUpload() const {
    std::lock_guard lock(mutex_);
    return longestUpload_;
}

} // namespace tavrin::testing
