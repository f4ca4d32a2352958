#include "views/library/support/LibraryRig.h"

namespace tavrin::testing {

LibraryRig::LibraryRig() : app(env.makeAppState()) {}

StudioProject LibraryRig::makeProject(const QString& name, const QString& productName, int copied,
                                      int referenced) {
    StudioProject project(name, ProductDetails{productName, QString(), QString()});
    for (int i = 0; i < copied + referenced; ++i) {
        VideoAsset asset;
        asset.id = QUuid::createUuid();
        asset.originalFilename = QStringLiteral("clip%1.mov").arg(i);
        asset.storage = i < copied
                            ? AssetStorage::managed(QStringLiteral("source/clip%1.mov").arg(i))
                            : AssetStorage::reference(QByteArray(),
                                                      QStringLiteral("/nowhere/clip%1.mov").arg(i));
        asset.duration = 5;
        asset.width = 1080;
        asset.height = 1920;
        project.assets.append(asset);
    }
    return project;
}

ExportRecord LibraryRig::makeExport(const QDateTime& date, const QString& filePath,
                                    const QString& presetID) {
    ExportRecord record;
    record.id = QUuid::createUuid();
    record.date = date;
    record.filePath = filePath;
    record.presetID = presetID;
    record.duration = 21.04;
    record.width = 1080;
    record.height = 1920;
    record.fileSizeBytes = 5'200'000;
    return record;
}

StudioProject LibraryRig::add(StudioProject project) {
    app->store().save(project);
    app->reloadProjects();
    StudioTestEnvironment::settleWorkers();
    return project;
}

StudioProject LibraryRig::stored(const QUuid& projectID) const {
    return app->store().load(projectID);
}

} // namespace tavrin::testing
