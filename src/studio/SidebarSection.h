#pragma once

#include "model/RawValueTable.h"

namespace tavrin {

// The main window's sections; the raw value is the visible title. `settings` opens the
// settings window and is never the shown section.
enum class SidebarSection { projects, studio, exports, settings };

template <> struct RawValues<SidebarSection> {
    static constexpr std::pair<SidebarSection, const char*> entries[]{
        {SidebarSection::projects, "Projects"},
        {SidebarSection::studio, "Studio"},
        {SidebarSection::exports, "Exports"},
        {SidebarSection::settings, "Settings"},
    };
};

inline std::optional<SidebarSection> sidebarSectionFromRaw(const QString& raw) {
    return enumFromRaw<SidebarSection>(raw);
}
inline const QList<SidebarSection>& allSidebarSections() {
    return allEnumCases<SidebarSection>();
}

} // namespace tavrin
