#pragma once

#include <QJsonObject>
#include <QString>

namespace tavrin {

// The sample rate of the audio the Realtime API sends: 16-bit mono PCM, the only rate it
// offers.
inline constexpr int kRealtimeSampleRate = 24000;

// The events a voiceover sends over OpenAI's Realtime WebSocket.
namespace realtimeevents {

// Sets the session up to answer with audio only, as 24 kHz PCM in the given voice, and to
// wait for no speech from us.
QJsonObject sessionUpdate(const QString& voice);

// Asks for one spoken answer outside any conversation: the script, read aloud as written.
QJsonObject speakScript(const QString& script, const QString& languageCode);

} // namespace realtimeevents
} // namespace tavrin
