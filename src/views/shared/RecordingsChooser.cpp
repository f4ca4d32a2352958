#include "views/shared/RecordingsChooser.h"

#include "model/PreferenceKey.h"
#include "model/PreferenceStore.h"
#include "views/shared/FilePanel.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QTreeView>

namespace tavrin {

namespace {
// The containers the importer reads: QuickTime, MPEG-4 and their 3GPP relatives.
const QString kMovieFilter =
    QStringLiteral("Movies (*.mov *.MOV *.mp4 *.MP4 *.m4v *.M4V *.qt *.3gp *.3g2)");
// Wide and tall enough that long file names, sizes and dates read whole.
constexpr QSize kPanelSize{900, 560};

std::optional<QStringList> chooseRecordings(QWidget* parent, bool allowsMultiple,
                                            PreferenceStore& preferences) {
    QFileDialog panel(parent, filePanelTitle(QStringLiteral("Choose the recordings to import.")));
    panel.setFileMode(allowsMultiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    panel.setNameFilter(kMovieFilter);
    panel.setLabelText(QFileDialog::Accept, QStringLiteral("Import"));
    panel.setDirectory(recordingsStartFolder(
        preferences, QStandardPaths::writableLocation(QStandardPaths::MoviesLocation)));
    panel.resize(kPanelSize);
    // Qt's own panel keeps its columns at fixed narrow widths however wide it is: the name
    // takes the room left over, the size, type and date what they need to read whole.
    if (auto* list = panel.findChild<QTreeView*>()) {
        QHeaderView* header = list->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    if (panel.exec() != QDialog::Accepted)
        return std::nullopt;
    // The name filter can be typed past; a file that is not a movie is never handed on.
    QStringList chosen;
    for (const QString& path : panel.selectedFiles())
        if (isRecordingFile(path))
            chosen.append(path);
    if (chosen.isEmpty())
        return std::nullopt;
    rememberRecordingsFolder(preferences, chosen);
    return chosen;
}

} // namespace

bool isRecordingFile(const QString& path) {
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchContent);
    return type.name().startsWith(QLatin1String("video/"));
}

RecordingsChooser recordingsChooser(std::shared_ptr<PreferenceStore> preferences) {
    return [preferences = std::move(preferences)](QWidget* parent, bool allowsMultiple) {
        return chooseRecordings(parent, allowsMultiple, *preferences);
    };
}

QString recordingsStartFolder(const PreferenceStore& preferences, const QString& videosFolder) {
    const std::optional<QString> last = preferences.string(PreferenceKey::importFolderPath);
    if (last && !last->isEmpty() && QFileInfo(*last).isDir())
        return *last;
    if (!videosFolder.isEmpty() && QFileInfo(videosFolder).isDir())
        return videosFolder;
    return QDir::homePath();
}

void rememberRecordingsFolder(PreferenceStore& preferences, const QStringList& chosen) {
    if (!chosen.isEmpty())
        preferences.setValue(PreferenceKey::importFolderPath,
                             QFileInfo(chosen.first()).absolutePath());
}

} // namespace tavrin
