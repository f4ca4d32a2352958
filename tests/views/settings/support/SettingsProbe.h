#pragma once

#include "views/settings/WorkspaceActions.h"
#include "views/shared/FolderChooser.h"

#include <QComboBox>
#include <QList>
#include <QPushButton>
#include <QStringList>
#include <QVariantList>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>

namespace tavrin {
class PreferenceStore;
}

namespace tavrin::testing {

// The control whose accessible name is `name` (the title of its settings row); fails the
// test when there is none.
template <typename Control> Control* controlNamed(QWidget& root, const QString& name) {
    for (Control* control : root.findChildren<Control*>()) {
        if (control->accessibleName() == name)
            return control;
    }
    ADD_FAILURE() << "no control named " << name.toStdString();
    return nullptr;
}

// The push button with this text, or nothing.
QPushButton* buttonTitled(QWidget& root, const QString& text);
// Whether the button is there and would be shown with its window.
bool isShown(const QWidget* widget);

QStringList pickerLabels(const QComboBox& picker);
QVariantList pickerTags(const QComboBox& picker);
// Picks the choice with this label as the user would; fails the test when there is none.
void choose(QComboBox& picker, const QString& label);

// Makes a choice in the page's picker or segmented picker named `control`, as the user
// would; fails the test when there is no such control or choice.
void chooseIn(QWidget& page, const QString& control, const QString& choice);

// The subtitle of the settings row that holds `control`.
QString rowSubtitle(const QWidget* control);

// Runs the event loop until `done` holds or the timeout passes; gives the last answer.
bool waitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));

// The application's workspace operations as the settings window sees them: the path goes
// into "general.workspacePath", and the cache size is whatever the test sets.
class FakeWorkspaceActions final : public WorkspaceActions {
public:
    explicit FakeWorkspaceActions(PreferenceStore& preferences) : preferences_(preferences) {}

    void setWorkspace(std::optional<QString> folder) override;
    qint64 previewCacheSize() const override { return cacheBytes; }
    void clearPreviewCaches() override;

    QList<std::optional<QString>> workspaces; // every setWorkspace, in order
    qint64 cacheBytes = 0;
    int clears = 0;

private:
    PreferenceStore& preferences_;
};

// A folder chooser that answers from the test and records what it was asked.
struct ScriptedFolderChooser {
    struct Question {
        QString message;
        QString prompt;
    };
    std::optional<QString> answer;
    QList<Question> questions;

    FolderChooser function() {
        return [this](QWidget*, const QString& message, const QString& prompt) {
            questions.append({message, prompt});
            return answer;
        };
    }
};

} // namespace tavrin::testing
