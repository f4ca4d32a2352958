#include "ai/speech/SystemVoiceoverService.h"

#include "ai/speech/SpeechFileWriter.h"
#include "ai/speech/StagedFile.h"
#include "ai/speech/VoiceoverError.h"
#include "storage/FileOperationError.h"

#include <QStringList>

#include <algorithm>

namespace tavrin {
namespace {

QStringList languagePrefixes(const QString& languageCode) {
    if (languageCode == QStringLiteral("en"))
        return {QStringLiteral("en")};
    return {QStringLiteral("fil"), QStringLiteral("tl"), QStringLiteral("en")};
}

bool suitsLanguage(const SpeechEngine::Voice& voice, const QStringList& prefixes) {
    const QString language = voice.language.toLower();
    return std::any_of(prefixes.cbegin(), prefixes.cend(),
                       [&language](const QString& prefix) { return language.startsWith(prefix); });
}

// Higher quality first; equal quality by name in code-point order.
bool ranksBefore(const SpeechEngine::Voice& a, const SpeechEngine::Voice& b) {
    if (a.quality != b.quality)
        return a.quality > b.quality;
    const QList<uint> nameA = a.name.toUcs4();
    const QList<uint> nameB = b.name.toUcs4();
    return std::lexicographical_compare(nameA.cbegin(), nameA.cend(), nameB.cbegin(), nameB.cend());
}

std::optional<SpeechEngine::Voice> voiceWithIdentifier(const QList<SpeechEngine::Voice>& voices,
                                                       const QString& identifier) {
    for (const SpeechEngine::Voice& voice : voices) {
        if (voice.identifier == identifier)
            return voice;
    }
    return std::nullopt;
}

} // namespace

QList<VoiceOption> systemVoices(SpeechEngine& engine, const QString& languageCode) {
    const QStringList prefixes = languagePrefixes(languageCode);
    QList<SpeechEngine::Voice> suitable = engine.installedVoices();
    suitable.removeIf(
        [&prefixes](const SpeechEngine::Voice& voice) { return !suitsLanguage(voice, prefixes); });
    std::stable_sort(suitable.begin(), suitable.end(), ranksBefore);
    QList<VoiceOption> options;
    for (const SpeechEngine::Voice& voice : suitable) {
        options.append(
            {voice.identifier, voice.name, voice.language + QStringLiteral(" · on this computer")});
    }
    return options;
}

QList<VoiceOption> SystemVoiceoverService::voices(const QString& languageCode) const {
    return systemVoices(*engine_, languageCode);
}

void SystemVoiceoverService::synthesize(const QString& script, const QString& voiceID,
                                        const QString& languageCode, const QString& outputPath,
                                        std::stop_token) const {
    const QString text = script.trimmed();
    if (text.isEmpty())
        throw VoiceoverError(VoiceoverError::Kind::emptyScript);

    // A stale or empty id falls back to the best voice for the language.
    const QList<SpeechEngine::Voice> installed = engine_->installedVoices();
    std::optional<SpeechEngine::Voice> voice = voiceWithIdentifier(installed, voiceID);
    if (!voice) {
        const QList<VoiceOption> suitable = systemVoices(*engine_, languageCode);
        if (!suitable.isEmpty())
            voice = voiceWithIdentifier(engine_->installedVoices(), suitable.first().id);
    }
    if (!voice)
        throw VoiceoverError(VoiceoverError::Kind::noVoices);

    // Spoken into a hidden file first: a synthesis cut short leaves nothing under the name.
    try {
        StagedFile staged(outputPath);
        SpeechFileWriter writer(*engine_);
        writer.write({text, voice->identifier}, staged.path());
        staged.commit();
    } catch (const FileOperationError&) {
        throw VoiceoverError(VoiceoverError::Kind::synthesisFailed);
    }
}

} // namespace tavrin
