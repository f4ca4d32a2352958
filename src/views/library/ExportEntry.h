#pragma once

#include "model/ExportRecord.h"
#include "model/StudioProject.h"

#include <QList>

namespace tavrin {

// One finished export in the exports list, with the project it was made from.
struct ExportEntry {
    StudioProject project;
    ExportRecord record;
};

// Every export of every project, in library order, then sorted newest first.
QList<ExportEntry> exportEntries(const QList<StudioProject>& projects);

} // namespace tavrin
