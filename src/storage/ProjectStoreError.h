#pragma once

#include "model/UserFacingError.h"

#include <QString>

namespace tavrin {

// What the project store itself refuses: a project file that is not there, cannot be read
// (payload: the project's id as upper-case UUID text), comes from a newer version, a
// project that another copy of the application has open, or one whose lock file cannot be
// used.
class ProjectStoreError : public UserFacingError {
public:
    enum class Kind { notFound, unreadable, newerSchema, inUse, lockUnusable };

    static ProjectStoreError notFound() { return ProjectStoreError(Kind::notFound, {}); }
    static ProjectStoreError unreadable(QString id) {
        return ProjectStoreError(Kind::unreadable, std::move(id));
    }
    static ProjectStoreError newerSchema() { return ProjectStoreError(Kind::newerSchema, {}); }
    static ProjectStoreError inUse() { return ProjectStoreError(Kind::inUse, {}); }
    static ProjectStoreError lockUnusable() { return ProjectStoreError(Kind::lockUnusable, {}); }

    Kind kind() const { return kind_; }
    const QString& projectID() const { return projectID_; }

    QString message() const override {
        switch (kind_) {
        case Kind::notFound:
            return QStringLiteral(
                "This project could not be found. It may have been moved or deleted.");
        case Kind::unreadable:
            return QStringLiteral("The project \u201C%1\u201D could not be read. Its project file "
                                  "may be damaged.")
                .arg(projectID_);
        case Kind::newerSchema:
            return QStringLiteral("This project was saved by a newer version of Tavrin. Update "
                                  "the app to open it.");
        case Kind::inUse:
            return QStringLiteral("This project is open in another Tavrin window. Close it there "
                                  "first.");
        case Kind::lockUnusable:
            return QStringLiteral("This project\u2019s lock file \u201C.lock\u201D can\u2019t be "
                                  "used, so another Tavrin window could change the project at "
                                  "the same time. Remove that file from the project folder and "
                                  "try again.");
        }
        return {};
    }

private:
    ProjectStoreError(Kind kind, QString projectID)
        : kind_(kind), projectID_(std::move(projectID)) {}

    Kind kind_;
    QString projectID_;
};

} // namespace tavrin
