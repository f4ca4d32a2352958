#pragma once

#include "ai/http/HTTPRequest.h"

#include <QString>
#include <QUrl>

namespace tavrin {

// A POST to one of OpenAI's audio endpoints, with its time-out and the key as a bearer
// token; the caller adds the body and its Content-Type. Throws AIError invalidKey, before
// anything is sent, for a key that could not travel safely in a header.
HTTPRequest openAIAudioRequest(const QString& apiKey, const QUrl& baseURL, const QString& path,
                               double timeout);

} // namespace tavrin
