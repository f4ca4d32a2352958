#pragma once

#include <QString>

namespace tavrin {

// An API key typed on the AI Providers page and not saved yet, with the provider it was
// typed for. The settings window holds it, in memory only, while it is open, so the page
// made again after another tab was shown brings it back.
struct TypedKeyDraft {
    QString providerID;
    QString key;
};

} // namespace tavrin
