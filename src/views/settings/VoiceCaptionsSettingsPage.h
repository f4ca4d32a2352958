#pragma once

#include "ai/AIProviderManager.h"
#include "ai/speech/VoiceOption.h"

#include <QList>
#include <QWidget>

#include <memory>

class QComboBox;
class QVBoxLayout;

namespace tavrin {

class PreferenceStore;
class SpeechEngine;

// The "Voice & Captions" settings page: the voiceover, clip sound and caption defaults
// that new projects start with. Existing projects are never touched.
class VoiceCaptionsSettingsPage : public QWidget {
    Q_OBJECT

public:
    // `providers` gives OpenAI's voices and `speechEngine` the system voice's installed
    // ones; both are asked only to list them.
    VoiceCaptionsSettingsPage(PreferenceStore& preferences, AIProviderManager providers,
                              std::shared_ptr<SpeechEngine> speechEngine,
                              QWidget* parent = nullptr);

    // The voices offered for the stored voice source and language. Lists only: nothing is
    // sent over the network and no key is needed.
    QList<VoiceOption> voiceOptions() const;

private:
    void addVoiceSection(QVBoxLayout& page);
    void addCaptionsSection(QVBoxLayout& page);
    // A change of the stored voice source returns the voice to the source's default.
    void resetVoiceWhenSourceChanges();

    PreferenceStore& preferences_;
    AIProviderManager providers_;
    std::shared_ptr<SpeechEngine> speechEngine_;
    QString shownVoiceProvider_;
};

} // namespace tavrin
