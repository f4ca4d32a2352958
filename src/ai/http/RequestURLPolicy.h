#pragma once

#include <QString>
#include <QUrl>

namespace tavrin {

// Requests go out over https; plain http only to this computer (127.0.0.0/8, ::1, localhost).
bool isPermittedRequestURL(const QUrl& url);
// The same rule for WebSockets: wss anywhere, plain ws only to this computer.
bool isPermittedSocketURL(const QUrl& url);
bool isLoopbackHost(const QString& host);

} // namespace tavrin
