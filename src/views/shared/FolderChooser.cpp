#include "views/shared/FolderChooser.h"

#include <QFileDialog>

namespace tavrin {

std::optional<QString> chooseFolder(QWidget* parent, const QString& message,
                                    const QString& prompt) {
    QFileDialog panel(parent, message);
    panel.setFileMode(QFileDialog::Directory);
    panel.setOption(QFileDialog::ShowDirsOnly);
    panel.setLabelText(QFileDialog::Accept, prompt);
    if (panel.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = panel.selectedFiles();
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.first();
}

} // namespace tavrin
