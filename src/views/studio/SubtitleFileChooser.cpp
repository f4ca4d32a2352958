#include "views/studio/SubtitleFileChooser.h"

#include "views/shared/FilePanel.h"

#include <QFileDialog>
#include <QMimeDatabase>

namespace tavrin {

namespace {
const QString kSuffix = QStringLiteral("srt");

// The system's type for ".srt" files, or plain text where the system knows none.
QString subtitleNameFilter() {
    const QMimeDatabase types;
    QMimeType type = types.mimeTypeForFile(QStringLiteral("subtitles.") + kSuffix,
                                           QMimeDatabase::MatchExtension);
    if (type.isDefault())
        type = types.mimeTypeForName(QStringLiteral("text/plain"));
    return type.filterString();
}
} // namespace

std::optional<QString> chooseSubtitleFile(QWidget* parent, const QString& suggestedName) {
    QFileDialog panel(parent);
    panel.setAcceptMode(QFileDialog::AcceptSave);
    panel.setFileMode(QFileDialog::AnyFile);
    panel.setNameFilter(subtitleNameFilter());
    panel.setDefaultSuffix(kSuffix);
    panel.selectFile(suggestedName);
    return runFilePanel(panel);
}

} // namespace tavrin
