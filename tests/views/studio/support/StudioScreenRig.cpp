#include "views/studio/support/StudioScreenRig.h"

#include "media/playback/PreviewPlayer.h"
#include "studio/support/TimelineFixtures.h"

#include <QAbstractButton>
#include <QTest>

namespace tavrin::testing {

namespace {

// The studio opens a project whose folder is there.
StudioProject withFolder(const StudioTestEnvironment& env, StudioProject project) {
    env.store().ensureProjectFolders(project.id);
    return project;
}

} // namespace

StudioScreenRig::StudioScreenRig(StudioProject project)
    : studio(std::make_unique<StudioViewModel>(withFolder(env, std::move(project)),
                                               env.studioServices(), env.services().makePlayer())) {
}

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

} // namespace tavrin::testing
