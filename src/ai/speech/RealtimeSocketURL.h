#pragma once

#include <QString>
#include <QUrl>

namespace tavrin {

// The address of OpenAI's Realtime WebSocket for a model: the v1 base with "realtime"
// appended and the model as a query item, https turned into wss and http into ws. Any other
// scheme is kept, so the address rule refuses it.
QUrl realtimeSocketURL(const QUrl& baseURL, const QString& model);

} // namespace tavrin
