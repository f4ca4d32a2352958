#include "studio/StudioViewModel.h"

#include "ai/VoiceoverProvider.h"
#include "studio/AppState.h"

namespace tavrin {

std::optional<double> StudioViewModel::voiceoverOverrun() const {
    return {};
}

QList<VoiceOption> StudioViewModel::voiceOptions() const {
    return {};
}

void StudioViewModel::generateVoiceover() {}

void StudioViewModel::playVoicePreview() {}

void StudioViewModel::removeVoiceover() {}

bool StudioViewModel::voiceoverIsStale() const {
    return false;
}

void StudioViewModel::fitVideoToVoiceover() {}

std::unique_ptr<VoiceoverProvider> StudioViewModel::voiceoverProvider(const QString&) const {
    return {};
}

} // namespace tavrin
