#pragma once

#include <QString>

namespace tavrin {

// A folder for one job's work files, deleted with everything in it when its owner goes,
// however the job ends.
class WorkFolder {
public:
    // Makes the folder and any missing folders above it; made() tells whether that worked.
    explicit WorkFolder(QString path);
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    bool made() const { return made_; }
    const QString& path() const { return path_; }
    QString filePath(const QString& name) const;

private:
    QString path_;
    bool made_;
};

} // namespace tavrin
