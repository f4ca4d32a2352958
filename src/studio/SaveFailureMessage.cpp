#include "studio/SaveFailureMessage.h"

#include "storage/FileOperationError.h"

namespace tavrin {

QString saveFailureMessage(const std::exception& failure) {
    const auto* file = dynamic_cast<const FileOperationError*>(&failure);
    switch (file ? file->cause() : FileFailureCause::other) {
    case FileFailureCause::noPermission:
        return QStringLiteral("Your changes couldn\u2019t be saved. You don\u2019t have "
                              "permission to write to the project folder.");
    case FileFailureCause::folderGone:
        return QStringLiteral("Your changes couldn\u2019t be saved. The project folder may have "
                              "been moved or deleted.");
    case FileFailureCause::noSpace:
    case FileFailureCause::other:
        break;
    }
    return QStringLiteral("Your changes couldn\u2019t be saved. Check available storage.");
}

} // namespace tavrin
