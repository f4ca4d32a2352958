#include "views/library/ExportEntry.h"

#include <algorithm>

namespace tavrin {

QList<ExportEntry> exportEntries(const QList<StudioProject>& projects) {
    QList<ExportEntry> entries;
    for (const StudioProject& project : projects)
        for (const ExportRecord& record : project.exports)
            entries.append({project, record});
    std::stable_sort(
        entries.begin(), entries.end(),
        [](const ExportEntry& a, const ExportEntry& b) { return a.record.date > b.record.date; });
    return entries;
}

} // namespace tavrin
