#pragma once

#include "ai/speech/SpeechEngine.h"
#include "ai/speech/VoiceoverProvider.h"

#include <memory>

namespace tavrin {

// The offline voiceover: the script spoken by a voice of this computer's speech engine,
// written to a WAV file as it is synthesised: under a hidden name, moved into place when
// complete.
class SystemVoiceoverService final : public VoiceoverProvider {
public:
    explicit SystemVoiceoverService(std::shared_ptr<SpeechEngine> engine)
        : engine_(std::move(engine)) {}

    QString id() const override { return QStringLiteral("system"); }
    QString name() const override { return QStringLiteral("System voice (offline)"); }
    bool isSynthetic() const override { return true; }
    bool requiresInternet() const override { return false; }
    QString fileExtension() const override { return QStringLiteral("wav"); }

    QList<VoiceOption> voices(const QString& languageCode) const override;
    // Not stopped by the token: the synthesis runs to its end.
    void synthesize(const QString& script, const QString& voiceID, const QString& languageCode,
                    const QString& outputPath, std::stop_token token) const override;

private:
    std::shared_ptr<SpeechEngine> engine_;
};

// The engine's voices that suit the language, best quality first and then by name: for
// "en" the English ones, for any other code the Filipino, Tagalog and English ones.
QList<VoiceOption> systemVoices(SpeechEngine& engine, const QString& languageCode);

} // namespace tavrin
