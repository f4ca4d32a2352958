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

std::vector<qint16> speak(EspeakSpeechEngine& engine, const QString& text, int& sampleRate) {
    std::vector<qint16> samples;
    engine.render({text, QStringLiteral("gmw/en-US")}, [&](const SpeechEngine::Buffer& buffer) {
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
        const std::vector<qint16> spoken = speak(engine, sentences.at(i), rate);
        recording.sampleRate = rate;
        recording.samples.resize(recording.samples.size() + std::size_t(pausesBefore.at(i) * rate));
        const double start = recording.duration();
        recording.samples.insert(recording.samples.end(), spoken.begin(), spoken.end());
        recording.sentences.append({sentences.at(i), start, recording.duration()});
    }
    recording.samples.resize(recording.samples.size() + std::size_t(tail * recording.sampleRate));
    return recording;
}

void addBackground(SpokenRecording& recording, fixtures::BackgroundSound kind,
                   double decibelsBelowVoice) {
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
    const double voice = voiced > 0 ? std::sqrt(sum / double(voiced)) : 0;
    const std::vector<double> background =
        fixtures::backgroundSound(kind, recording.samples.size(), recording.sampleRate,
                                  fixtures::levelBelow(voice, decibelsBelowVoice));
    for (std::size_t i = 0; i < recording.samples.size(); ++i)
        recording.samples[i] =
            qint16(std::clamp(std::lround(recording.samples[i] + background[i]), -32768L, 32767L));
}

void writeRecording(const SpokenRecording& recording, const QString& wavePath) {
    WaveFileWriter writer;
    if (!writer.open(wavePath, recording.sampleRate, 1) || !writer.append(recording.samples) ||
        !writer.finish())
        throw std::runtime_error("the recording could not be written");
}

SentenceListener::SentenceListener(const SpokenRecording& recording)
    : sentences_(recording.sentences),
      loudness_(loudnessOf(recording.samples, recording.sampleRate)) {}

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
    for (const SpokenSentence& sentence : sentences_) {
        const double middle = (sentence.start + sentence.end) / 2;
        if (middle >= from && middle <= to)
            heard.append(sentence.text);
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

} // namespace tavrin::testing
