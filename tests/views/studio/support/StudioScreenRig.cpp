#include "views/studio/support/StudioScreenRig.h"

#include "media/PreviewPlayer.h"
#include "studio/support/TimelineFixtures.h"

#include <QAbstractButton>
#include <QTest>

namespace tavrin::testing {

StudioScreenRig::StudioScreenRig(StudioProject project)
    : app(env.makeAppState()), studio(std::make_unique<StudioViewModel>(
                                   std::move(project), *app, env.services().makePlayer())) {}

StudioProject projectWithCuts(const QList<double>& clipLengths) {
    StudioProject project(QStringLiteral("Rice cooker review"), ProductDetails{});
    for (qsizetype index = 0; index < clipLengths.size(); ++index) {
        VideoAsset clip;
        clip.id = QUuid::createUuid();
        clip.originalFilename = QStringLiteral("clip%1.mov").arg(index + 1);
        clip.duration = clipLengths[index];
        clip.width = 1920;
        clip.height = 1080;
        clip.hasAudio = true;
        project.assets.append(clip);
        project.timeline.segments.append(cutOf(clip, 0, clip.duration));
    }
    return project;
}

StudioProject emptyProject() {
    return StudioProject(QStringLiteral("Empty"), ProductDetails{});
}

void clickButton(QAbstractButton& button) {
    QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, button.rect().center());
}

QPalette darkPalette() {
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(30, 30, 32));
    palette.setColor(QPalette::WindowText, QColor(235, 235, 240));
    palette.setColor(QPalette::Base, QColor(44, 44, 48));
    palette.setColor(QPalette::AlternateBase, QColor(52, 52, 56));
    palette.setColor(QPalette::Text, QColor(235, 235, 240));
    palette.setColor(QPalette::Button, QColor(58, 58, 62));
    palette.setColor(QPalette::ButtonText, QColor(235, 235, 240));
    palette.setColor(QPalette::Highlight, QColor(10, 132, 255));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, QColor(52, 52, 56));
    palette.setColor(QPalette::ToolTipText, QColor(235, 235, 240));
    palette.setColor(QPalette::Mid, QColor(70, 70, 74));
    palette.setColor(QPalette::Dark, QColor(20, 20, 22));
    palette.setColor(QPalette::Light, QColor(80, 80, 84));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(120, 120, 125));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(120, 120, 125));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(120, 120, 125));
    return palette;
}

} // namespace tavrin::testing
