#pragma once

#include "model/RawValueTable.h"

namespace tavrin {

// The tabs of the settings window, in sidebar order. A tab's raw value is its visible
// title. The selection is view state only and never stored.
enum class SettingsTab { general, aiProviders, voiceCaptions, exportVideo };

template <> struct RawValues<SettingsTab> {
    static constexpr std::pair<SettingsTab, const char*> entries[]{
        {SettingsTab::general, "General"},
        {SettingsTab::aiProviders, "AI Providers"},
        {SettingsTab::voiceCaptions, "Voice & Captions"},
        {SettingsTab::exportVideo, "Export"},
    };
};

inline QString settingsTabTitle(SettingsTab tab) {
    return rawValue(tab);
}
inline std::optional<SettingsTab> settingsTabFromTitle(const QString& title) {
    return enumFromRaw<SettingsTab>(title);
}
inline const QList<SettingsTab>& allSettingsTabs() {
    return allEnumCases<SettingsTab>();
}

// The symbol name of the tab's sidebar row.
QString settingsTabSymbol(SettingsTab tab);

} // namespace tavrin
