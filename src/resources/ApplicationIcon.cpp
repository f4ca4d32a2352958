#include "resources/ApplicationIcon.h"

#include <QDirIterator>

namespace tavrin {
namespace {

const QString kRenderingFolder = QStringLiteral(":/app-icon");

} // namespace

QIcon applicationIcon() {
    // One rendering per size, so a small icon is drawn for its size rather than shrunk.
    QIcon icon;
    QDirIterator renderings(kRenderingFolder, {QStringLiteral("*.png")}, QDir::Files,
                            QDirIterator::Subdirectories);
    while (renderings.hasNext())
        icon.addFile(renderings.next());
    return icon;
}

} // namespace tavrin
