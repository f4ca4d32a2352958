#pragma once

#include "model/support/QtPrinters.h"
#include "studio/support/StudioTestEnvironment.h"
#include "views/shared/support/OpenedURLs.h"

#include <QDateTime>
#include <QUrl>
#include <QWidget>

#include <memory>

namespace tavrin::testing {

// An application object on a temporary workspace, and ways to put projects into it as the
// user would find them: saved in the workspace, then listed.
class LibraryRig {
public:
    LibraryRig();

    // A new project with `copied` clips copied into it and `referenced` clips left in place.
    static StudioProject makeProject(const QString& name, const QString& productName = {},
                                     int copied = 0, int referenced = 0);
    static ExportRecord makeExport(const QDateTime& date, const QString& filePath,
                                   const QString& presetID = QStringLiteral("tiktok"));

    // Saves the project into the workspace and lists the workspace again.
    StudioProject add(StudioProject project);
    // The project as stored in the workspace now.
    StudioProject stored(const QUuid& projectID) const;

    StudioTestEnvironment env;
    std::unique_ptr<AppState> app;
};

// The visible dialog of type T that is a child of `parent`, or null.
template <typename T> T* visibleDialog(const QWidget& parent) {
    for (T* dialog : parent.findChildren<T*>())
        if (dialog->isVisible())
            return dialog;
    return nullptr;
}

} // namespace tavrin::testing
