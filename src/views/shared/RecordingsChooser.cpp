#include "views/shared/RecordingsChooser.h"

#include <QFileDialog>
#include <QMimeDatabase>

namespace tavrin {

namespace {
// The containers the importer reads: QuickTime, MPEG-4 and their 3GPP relatives.
const QString kMovieFilter =
    QStringLiteral("Movies (*.mov *.MOV *.mp4 *.MP4 *.m4v *.M4V *.qt *.3gp *.3g2)");
} // namespace

bool isRecordingFile(const QString& path) {
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchContent);
    return type.name().startsWith(QLatin1String("video/"));
}

std::optional<QStringList> chooseRecordings(QWidget* parent, bool allowsMultiple) {
    QFileDialog panel(parent, QStringLiteral("Choose the recordings to import."));
    panel.setFileMode(allowsMultiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    panel.setNameFilter(kMovieFilter);
    panel.setLabelText(QFileDialog::Accept, QStringLiteral("Import"));
    if (panel.exec() != QDialog::Accepted)
        return std::nullopt;
    // The name filter can be typed past; a file that is not a movie is never handed on.
    QStringList chosen;
    for (const QString& path : panel.selectedFiles())
        if (isRecordingFile(path))
            chosen.append(path);
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

} // namespace tavrin
