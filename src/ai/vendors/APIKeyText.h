#pragma once

#include <QString>

namespace tavrin {

// An API key travels as an HTTP header value: a key holding white space or a control
// character (CR, LF above all) could inject headers, so such a key is never sent.
bool isHeaderSafeAPIKey(const QString& key);

// Throws AIError invalidKey for a key that is not header-safe. The key itself goes
// nowhere: not into the error, not into the log.
void requireHeaderSafeAPIKey(const QString& key);

} // namespace tavrin
