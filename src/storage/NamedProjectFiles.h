#pragma once

#include <QList>
#include <QSet>
#include <QString>

namespace tavrin {

struct StudioProject;

// A file the document names: the project's folder its name is read in ("" for the project
// folder itself, "thumbnails", "audio"), and the name as the document holds it.
struct NamedProjectFile {
    QString folder;
    QString name;

    // The folder its name is read in, in the project folder given.
    QString folderIn(const QString& projectFolder) const;
};

// Its clips' copies, their thumbnails and its voiceover, in the document's order.
QList<NamedProjectFile> namedFiles(const StudioProject& document);

// The files in the project folder that the document names, as clean paths below
// projectFolder. Names that would lead out of their folder name nothing.
QSet<QString> namedProjectFiles(const QString& projectFolder, const StudioProject& document);

} // namespace tavrin
