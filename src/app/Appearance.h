#pragma once

#include "model/Preferences.h"

#include <QPalette>

#include <optional>

namespace tavrin {

// The palette of an appearance choice: the dark or the light one; nothing for "system",
// which leaves the desktop's own palette in place.
std::optional<QPalette> appearancePalette(Preferences::Appearance appearance);

// Gives every window of the application the appearance at once. "system" hands the palette
// back to the desktop, so it follows the desktop's own changes from then on.
void applyAppearance(Preferences::Appearance appearance);

} // namespace tavrin
