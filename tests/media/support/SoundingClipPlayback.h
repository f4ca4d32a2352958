#pragma once

namespace tavrin {
class PreviewPlayer;
}

namespace tavrin::fixtures {

// Gives `player` a one-second generated recording with sound and plays it until `seconds`
// of it have played or the patience runs out, processing events meanwhile. Gives the
// position reached; the player is still playing.
double playSoundingClip(PreviewPlayer& player, double seconds, int patienceMs);

} // namespace tavrin::fixtures
