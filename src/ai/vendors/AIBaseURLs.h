#pragma once

#include <QString>
#include <QUrl>

namespace tavrin {

// The vendors' version-1 API base URLs that every request path is appended to.
struct AIBaseURLs {
    QUrl openAI;
    QUrl anthropic;

    bool operator==(const AIBaseURLs&) const = default;

    static AIBaseURLs defaults();
    // The defaults, overridden by OPENAI_BASE_URL (the v1 base itself) and
    // ANTHROPIC_BASE_URL (the API root; "v1" is appended), as the vendors' own client
    // libraries read them. An empty variable counts as unset.
    static AIBaseURLs fromEnvironment();
};

// base with path appended as a path component: exactly one "/" between them.
QUrl appendingPath(const QUrl& base, const QString& path);

} // namespace tavrin
