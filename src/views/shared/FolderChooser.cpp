#include "views/shared/FolderChooser.h"

#include "views/shared/FilePanel.h"

#include <QFileDialog>

namespace tavrin {

std::optional<QString> chooseFolder(QWidget* parent, const QString& message,
                                    const QString& prompt) {
    QFileDialog panel(parent, filePanelTitle(message));
    panel.setFileMode(QFileDialog::Directory);
    panel.setOption(QFileDialog::ShowDirsOnly);
    panel.setLabelText(QFileDialog::Accept, prompt);
    return runFilePanel(panel);
}

} // namespace tavrin
