#include "views/studio/support/InspectorTabRig.h"

#include "ai/support/ClipFixtures.h"
#include "media/PreviewPlayer.h"
#include "studio/support/TimelineFixtures.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrin::testing {

namespace {
// Landscape recordings, as most product footage is.
constexpr int kClipWidth = 1920;
constexpr int kClipHeight = 1080;
} // namespace

InspectorTabRig::InspectorTabRig(StudioProject project)
    : app(env.makeAppState()), studio(std::make_unique<StudioViewModel>(
                                   std::move(project), *app, env.services().makePlayer())) {}

StudioProject projectWithCuts(const QList<double>& clipLengths) {
    StudioProject project(QStringLiteral("Demo"), ProductDetails{});
    for (const double length : clipLengths) {
        const VideoAsset clip = clipAsset(length, kClipWidth, kClipHeight);
        project.assets.append(clip);
        project.timeline.segments.append(cutOf(clip, 0, length));
    }
    return project;
}

void click(QAbstractButton& button) {
    ASSERT_TRUE(button.isEnabled()) << button.text().toStdString();
    button.click();
}

QStringList pickerLabels(const QComboBox& picker) {
    QStringList labels;
    for (int index = 0; index < picker.count(); ++index)
        labels.append(picker.itemText(index));
    return labels;
}

void choose(QComboBox& picker, const QString& label) {
    const int index = picker.findText(label);
    ASSERT_GE(index, 0) << "no choice " << label.toStdString();
    picker.setCurrentIndex(index);
    emit picker.activated(index);
}

void typeAndCommit(QLineEdit& field, const QString& text) {
    field.setFocus();
    field.selectAll();
    QTest::keyClicks(&field, text);
    QTest::keyClick(&field, Qt::Key_Return);
}

bool isShown(const QWidget* widget) {
    return widget && widget->isVisibleTo(widget->window());
}

} // namespace tavrin::testing
