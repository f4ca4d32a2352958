#include "views/shared/FilePanel.h"

#include <QFileDialog>

namespace tavrin {

QString filePanelTitle(const QString& question) {
    return question.endsWith(QLatin1Char('.')) ? question.chopped(1) : question;
}

std::optional<QString> runFilePanel(QFileDialog& panel) {
    if (panel.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = panel.selectedFiles();
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.first();
}

} // namespace tavrin
