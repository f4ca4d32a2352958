/*
 * Turns the kind of an export failure into the sentence shown to the user; the needed megabytes
 * are the one stored detail that reaches the text.
 */
#include "media/export/ExportError.h"

#include "model/AppIdentity.h"

namespace tavrin {

QString ExportError::message() const {
    switch (kind_) {
    case Kind::insufficientDiskSpace:
        return QStringLiteral("There isn\u2019t enough free storage to export this video (about "
                              "%1 MB needed). Free up space and try again.")
            .arg(neededMB_);
    case Kind::failed:
        return QStringLiteral(
            "The video couldn\u2019t be exported. Check your available storage and try again.");
    case Kind::cannotCreateSession:
        return QStringLiteral("The video couldn\u2019t be prepared for export. One of the clips "
                              "may use an unsupported format.");
    case Kind::destinationNotWritable:
        return QStringLiteral(
                   "%1 can\u2019t save to that folder. Choose a different export folder.")
            .arg(QLatin1String(kAppName));
    case Kind::invalidOutput:
        return QStringLiteral(
            "The export finished but the file could not be verified. Try exporting again.");
    }
    // The cases return for each listed kind, so this covers a value outside the enum. Without a
    // default, compilers can warn about a new kind that has no sentence.
    return {};
}

} // namespace tavrin
