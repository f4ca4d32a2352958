#pragma once

#include "views/settings/StandInComponents.h"

namespace tavrin {

using settingsstandin::CardDivider;
using settingsstandin::SectionLabel;
using settingsstandin::SettingsCard;
using settingsstandin::SettingsRow;
using settingsstandin::SidebarBackground;
using settingsstandin::SidebarButton;
using settingsstandin::SymbolIcon;
using settingsstandin::SystemColor;
using settingsstandin::systemColor;
using settingsstandin::systemFont;

} // namespace tavrin
