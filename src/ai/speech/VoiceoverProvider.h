#pragma once

#include "ai/speech/VoiceOption.h"

#include <QList>
#include <QString>

#include <stop_token>

namespace tavrin {

// A source of voiceovers: the narration script spoken into an audio file.
class VoiceoverProvider {
public:
    virtual ~VoiceoverProvider() = default;

    // Stored in VoiceoverSettings::providerID.
    virtual QString id() const = 0;
    virtual QString name() const = 0;
    virtual bool isSynthetic() const = 0;
    virtual bool requiresInternet() const = 0;
    // Of the audio file synthesize writes, without the dot.
    virtual QString fileExtension() const = 0;

    virtual QList<VoiceOption> voices(const QString& languageCode) const = 0;
    // Speaks the script with the voice into outputPath; blocks until the file is complete.
    // Throws VoiceoverError, and the errors of the source's own transport.
    virtual void synthesize(const QString& script, const QString& voiceID,
                            const QString& languageCode, const QString& outputPath,
                            std::stop_token token) const = 0;
};

} // namespace tavrin
