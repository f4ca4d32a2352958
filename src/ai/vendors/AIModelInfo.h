#pragma once

#include <QString>

namespace tavrin {

// One model a provider offers: the id sent to the vendor and the name shown in pickers.
struct AIModelInfo {
    QString id;
    QString displayName;

    bool operator==(const AIModelInfo&) const = default;
};

} // namespace tavrin
