#pragma once

#include "studio/support/TimelineFixtures.h"

#include "media/support/MovieFixture.h"
#include "model/StudioProject.h"
#include "model/VideoSegment.h"
#include "storage/ProjectStore.h"

#include <QString>

namespace tavrin::testing {

// Writes a generated recording into the project's "source" folder and appends it to the
// project as a copied clip, measured as the fixture was made. The project's folders are made
// when missing.
VideoAsset addGeneratedClip(StudioProject& project, const ProjectStore& store,
                            const QString& fileName,
                            const fixtures::MovieFixtureOptions& options = {});

} // namespace tavrin::testing
