#pragma once

#include <QString>
#include <QUuid>

#include <functional>

namespace tavrin {

// A question put to the user before footage or audio is sent to an AI provider.
struct UploadConfirmation {
    QUuid id = QUuid::createUuid();
    QString title;
    QString message;
    QString confirmLabel;
    // Runs on the main thread when the user confirms; it starts the job.
    std::function<void()> action;
};

} // namespace tavrin
