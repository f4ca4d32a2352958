#include "ai/speech/EspeakSpeechEngine.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <espeak-ng/espeak_ng.h>

#include <memory>
#include <mutex>

namespace tavrin {
namespace {

constexpr int kMonoChannelCount = 1;
constexpr int kContinueSynthesis = 0;
constexpr int kAbortSynthesis = 1;

std::mutex& espeakMutex() {
    static std::mutex mutex;
    return mutex;
}

// espeak-ng hangs when it is initialised again after a shutdown, so it is initialised once
// per process (on first use, under espeakMutex) and shut down when the process ends.
class EspeakLibrary {
public:
    static std::unique_ptr<EspeakLibrary> start() {
        espeak_ng_InitializePath(nullptr);
        espeak_ng_ERROR_CONTEXT context = nullptr;
        const espeak_ng_STATUS status = espeak_ng_Initialize(&context);
        espeak_ng_ClearErrorContext(&context);
        if (status != ENS_OK)
            return nullptr;
        auto library = std::unique_ptr<EspeakLibrary>(new EspeakLibrary);
        if (espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr) != ENS_OK)
            return nullptr;
        library->sampleRate_ = espeak_ng_GetSampleRate();
        const char* dataPath = nullptr;
        espeak_Info(&dataPath);
        library->dataPath_ = QFile::decodeName(dataPath);
        return library;
    }

    ~EspeakLibrary() { espeak_ng_Terminate(); }
    EspeakLibrary(const EspeakLibrary&) = delete;
    EspeakLibrary& operator=(const EspeakLibrary&) = delete;

    int sampleRate() const { return sampleRate_; }
    QString voiceFile(const QString& identifier) const {
        return dataPath_ + QStringLiteral("/voices/") + identifier;
    }

private:
    EspeakLibrary() = default;

    int sampleRate_ = 0;
    QString dataPath_;
};

// Null when espeak-ng could not start (no voice data); it is not tried again.
EspeakLibrary* library() {
    static const std::unique_ptr<EspeakLibrary> instance = EspeakLibrary::start();
    return instance.get();
}

// The voice name an espeak voice file hands to the MBROLA program ("mbrola us1 us_phtrans").
QString mbrolaVoiceName(const QString& voiceFile) {
    QFile file(voiceFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    while (!file.atEnd()) {
        const QList<QByteArray> words = file.readLine().simplified().split(' ');
        if (words.size() >= 2 && words.first() == "mbrola")
            return QString::fromUtf8(words.at(1));
    }
    return {};
}

// MBROLA voices need the separate mbrola program and its voice data, looked up where
// espeak-ng looks for them; without both espeak-ng cannot speak them.
bool mbrolaVoiceAvailable(const QString& voiceFile) {
    const QString name = mbrolaVoiceName(voiceFile);
    if (name.isEmpty() || name.contains(QLatin1Char('/')) ||
        QStandardPaths::findExecutable(QStringLiteral("mbrola")).isEmpty())
        return false;
    const QString root = QStringLiteral("/usr/share/mbrola/");
    for (const QString& candidate : {root + name, root + name + QLatin1Char('/') + name,
                                     root + QStringLiteral("voices/") + name}) {
        if (QFileInfo(candidate).isFile())
            return true;
    }
    return false;
}

bool isVariant(const QString& identifier) {
    return identifier.startsWith(QStringLiteral("!v/"));
}

bool isMbrolaVoice(const QString& identifier) {
    return identifier.startsWith(QStringLiteral("mb/"));
}

// The render in progress; set and cleared under espeakMutex. In synchronous mode espeak-ng
// calls back on the thread that asked for the synthesis.
struct RenderState {
    const SpeechEngine::BufferHandler& onBuffer;
    int sampleRate = 0;
    bool stopped = false;
};
RenderState* currentRender = nullptr;

int synthCallback(short* samples, int sampleCount, espeak_EVENT*) {
    RenderState* state = currentRender;
    if (state == nullptr || state->stopped)
        return kAbortSynthesis;
    const auto kind = EspeakSpeechEngine::callbackKind(samples, sampleCount);
    if (kind == EspeakSpeechEngine::CallbackKind::nothing)
        return kContinueSynthesis;
    SpeechEngine::Buffer buffer{state->sampleRate, kMonoChannelCount, {}};
    if (kind == EspeakSpeechEngine::CallbackKind::audio)
        buffer.samples = std::span<const qint16>(samples, size_t(sampleCount));
    // Nothing may unwind through the C library.
    try {
        state->stopped = !state->onBuffer(buffer);
    } catch (...) {
        state->stopped = true;
    }
    return state->stopped ? kAbortSynthesis : kContinueSynthesis;
}

QList<SpeechEngine::Voice> readInstalledVoices() {
    std::lock_guard lock(espeakMutex());
    EspeakLibrary* espeak = library();
    if (espeak == nullptr)
        return {};
    // An empty language matches every voice file, MBROLA ones included (a null selector
    // would leave those out).
    espeak_VOICE everyLanguage{};
    everyLanguage.languages = "";
    QList<SpeechEngine::Voice> voices;
    for (const espeak_VOICE** entry = espeak_ListVoices(&everyLanguage); *entry; ++entry) {
        const espeak_VOICE& voice = **entry;
        const QString identifier = QString::fromUtf8(voice.identifier);
        if (isVariant(identifier))
            continue;
        if (isMbrolaVoice(identifier) && !mbrolaVoiceAvailable(espeak->voiceFile(identifier)))
            continue;
        // languages: a priority byte, then the first language name.
        voices.append({identifier, QString::fromUtf8(voice.name),
                       QString::fromUtf8(voice.languages + 1),
                       SpeechEngine::VoiceQuality::standard});
    }
    return voices;
}

} // namespace

EspeakSpeechEngine::CallbackKind EspeakSpeechEngine::callbackKind(const short* samples,
                                                                  int sampleCount) {
    if (samples == nullptr)
        return CallbackKind::end;
    return sampleCount > 0 ? CallbackKind::audio : CallbackKind::nothing;
}

EspeakSpeechEngine::EspeakSpeechEngine()
    : voices_(std::async(std::launch::async, readInstalledVoices).share()) {}

EspeakSpeechEngine::~EspeakSpeechEngine() {
    voices_.wait();
}

QList<SpeechEngine::Voice> EspeakSpeechEngine::installedVoices() {
    return voices_.get();
}

void EspeakSpeechEngine::render(const Utterance& utterance, const BufferHandler& onBuffer) {
    // The reading goes first, so a listing never queues behind this synthesis.
    voices_.wait();
    std::lock_guard lock(espeakMutex());
    EspeakLibrary* espeak = library();
    if (espeak == nullptr)
        return;
    if (espeak_ng_SetVoiceByName(utterance.voiceIdentifier.toUtf8().constData()) != ENS_OK)
        return;
    RenderState state{onBuffer, espeak->sampleRate()};
    currentRender = &state;
    espeak_SetSynthCallback(&synthCallback);
    // Plain text: no SSML, so markup in a script is spoken or skipped, never obeyed.
    const QByteArray text = utterance.text.toUtf8();
    espeak_ng_Synthesize(text.constData(), size_t(text.size()) + 1, 0, POS_CHARACTER, 0,
                         espeakCHARS_UTF8, nullptr, nullptr);
    currentRender = nullptr;
}

} // namespace tavrin
