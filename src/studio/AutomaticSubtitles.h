#pragma once

#include "model/StudioProject.h"

namespace tavrin {

// Makes the project's subtitles again from what it speaks: the voiceover's text while the
// voiceover plays, else the clips' transcripts over the cuts. Overlays stay as they are.
// True when the captions changed; a renewal that changes nothing leaves them untouched.
bool renewAutomaticSubtitles(StudioProject& project);

} // namespace tavrin
