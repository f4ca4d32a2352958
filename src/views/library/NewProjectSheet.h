#pragma once

// Qt's headers come first: moc reads these files as C++17, and the model's headers need the
// standard library set up by them.
#include <QDialog>
#include <QStringList>

#include "model/ProductDetails.h"
#include "views/shared/RecordingsChooser.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tavrin {

class AppState;
class ToneLabel;

// The sheet in which the user names a new project, describes the product, picks the first
// recordings and says whether recordings are copied into the project. Create Project hands
// everything to the application object, which makes, saves and opens the project and
// imports the recordings; the sheet closes once that has finished. It is made afresh each
// time it is shown. The copy toggle is the application-wide preference itself.
class NewProjectSheet : public QDialog {
    Q_OBJECT
public:
    // Without a chooser, the application's own asks.
    NewProjectSheet(AppState& app, RecordingsChooser chooseRecordings = {},
                    QWidget* parent = nullptr);

    const QStringList& videoPaths() const { return videoPaths_; }
    bool isCreating() const { return isCreating_; }

    QLineEdit* nameField() const { return name_; }
    QLineEdit* productNameField() const { return productName_; }
    QPlainTextEdit* detailsEditor() const { return details_; }
    QLineEdit* linkField() const { return link_; }
    QPushButton* importButton() const { return importButton_; }
    QString videoCountText() const;
    QCheckBox* copyToggle() const { return copyToggle_; }
    QString copyExplanation() const;
    QPushButton* cancelButton() const { return cancelButton_; }
    QPushButton* createButton() const { return createButton_; }

    // The project name as created: spaces and tabs trimmed at both ends, line breaks kept.
    static QString trimmedName(const QString& name);

    // Create Project: starts the creation and closes the sheet when it has finished.
    void submitNewProject();

private:
    QLayout* labeledField(const QString& label, QLineEdit* field, const QString& placeholder);
    QLayout* makeDescriptionGroup();
    QLayout* makeVideoSourceGroup();
    QLayout* makeButtonRow();
    void importVideos();
    void showVideoCount();
    void showCopyOnImport();

    AppState& app_;
    RecordingsChooser chooseRecordings_;
    QStringList videoPaths_;
    bool isCreating_ = false;

    QLineEdit* name_ = nullptr;
    QLineEdit* productName_ = nullptr;
    QPlainTextEdit* details_ = nullptr;
    QLineEdit* link_ = nullptr;
    QPushButton* importButton_ = nullptr;
    ToneLabel* videoCount_ = nullptr;
    QCheckBox* copyToggle_ = nullptr;
    ToneLabel* copyExplanation_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* createButton_ = nullptr;
};

} // namespace tavrin
