#include "views/studio/StudioTaskStarters.h"

#include "async/MainTask.h"
#include "studio/StudioViewModel.h"

#include <QPointer>

namespace tavrin {

namespace {

MainTask awaitImport(QPointer<StudioViewModel> studio, QStringList filePaths) {
    if (studio)
        co_await studio->importVideos(std::move(filePaths));
}

MainTask awaitRelink(QPointer<StudioViewModel> studio, VideoAsset clip, QString filePath) {
    if (studio)
        co_await studio->relinkAsset(std::move(clip), std::move(filePath));
}

} // namespace

void startImportVideos(StudioViewModel& studio, QStringList filePaths) {
    awaitImport(&studio, std::move(filePaths));
}

void startRelinkAsset(StudioViewModel& studio, VideoAsset clip, QString filePath) {
    awaitRelink(&studio, std::move(clip), std::move(filePath));
}

} // namespace tavrin
