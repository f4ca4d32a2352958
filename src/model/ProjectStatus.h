#pragma once

#include "model/RawValueTable.h"

namespace tavrin {

// Where a project stands. Set by the jobs that change it and by duplication; the document
// never derives it.
enum class ProjectStatus {
    draft,
    readyForAnalysis,
    analyzing,
    readyForEditing,
    exporting,
    completed,
    failed
};

template <> struct RawValues<ProjectStatus> {
    static constexpr std::pair<ProjectStatus, const char*> entries[]{
        {ProjectStatus::draft, "draft"},
        {ProjectStatus::readyForAnalysis, "readyForAnalysis"},
        {ProjectStatus::analyzing, "analyzing"},
        {ProjectStatus::readyForEditing, "readyForEditing"},
        {ProjectStatus::exporting, "exporting"},
        {ProjectStatus::completed, "completed"},
        {ProjectStatus::failed, "failed"},
    };
};

inline std::optional<ProjectStatus> projectStatusFromRaw(const QString& raw) {
    return enumFromRaw<ProjectStatus>(raw);
}
inline const QList<ProjectStatus>& allProjectStatuses() {
    return allEnumCases<ProjectStatus>();
}

} // namespace tavrin
