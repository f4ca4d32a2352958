#pragma once

#include <QSet>
#include <QString>

namespace tavrin {

struct StudioProject;

// The files in the project folder that the document names: its clips' copies, their
// thumbnails and its voiceover, as clean paths below projectFolder. Names that would lead out
// of their folder name nothing.
QSet<QString> namedProjectFiles(const QString& projectFolder, const StudioProject& document);

} // namespace tavrin
