#include "views/settings/support/SettingsProbe.h"

#include "model/PreferenceKey.h"
#include "model/PreferenceStore.h"
#include "views/settings/SegmentedPicker.h"
#include "views/shared/SettingsRow.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

namespace tavrin::testing {

QPushButton* buttonTitled(QWidget& root, const QString& text) {
    for (QPushButton* button : root.findChildren<QPushButton*>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

bool isShown(const QWidget* widget) {
    return widget && widget->isVisibleTo(widget->window());
}

QStringList pickerLabels(const QComboBox& picker) {
    QStringList labels;
    for (int index = 0; index < picker.count(); ++index)
        labels.append(picker.itemText(index));
    return labels;
}

QVariantList pickerTags(const QComboBox& picker) {
    QVariantList tags;
    for (int index = 0; index < picker.count(); ++index)
        tags.append(picker.itemData(index));
    return tags;
}

void choose(QComboBox& picker, const QString& label) {
    const int index = picker.findText(label, Qt::MatchExactly);
    ASSERT_GE(index, 0) << "no choice " << label.toStdString();
    picker.setCurrentIndex(index);
}

void chooseIn(QWidget& page, const QString& control, const QString& choice) {
    for (QComboBox* picker : page.findChildren<QComboBox*>()) {
        if (picker->accessibleName() == control)
            return choose(*picker, choice);
    }
    auto* segments = controlNamed<SegmentedPicker>(page, control);
    ASSERT_NE(segments, nullptr);
    for (int index = 0; index < segments->count(); ++index) {
        if (segments->label(index) == choice)
            return segments->button(index)->click();
    }
    ADD_FAILURE() << "no segment " << choice.toStdString();
}

QString rowSubtitle(const QWidget* control) {
    for (const QWidget* widget = control; widget; widget = widget->parentWidget()) {
        if (const auto* row = qobject_cast<const SettingsRow*>(widget))
            return row->subtitle();
    }
    ADD_FAILURE() << "control is in no settings row";
    return {};
}

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const QDeadlineTimer deadline(timeout);
    while (!done()) {
        if (deadline.hasExpired())
            return done();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

void FakeWorkspaceActions::setWorkspace(std::optional<QString> folder) {
    workspaces.append(folder);
    preferences_.setValue(PreferenceKey::workspacePath, folder.value_or(QString()));
}

void FakeWorkspaceActions::clearPreviewCaches() {
    ++clears;
    cacheBytes = 0;
}

} // namespace tavrin::testing
