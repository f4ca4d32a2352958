#pragma once

#include <QJsonObject>
#include <QString>

#include <exception>

namespace tavrin {

// What the Realtime server's own reports of failure mean to the user, in the words the
// speech endpoint's statuses use. Each writes one line to the diagnostics log, with the
// vendor's code and type only: its message may echo what was sent.
namespace realtimefailures {

// An "error" event; model is the model the session asked for.
std::exception_ptr fromErrorEvent(const QJsonObject& event, const QString& model);

// The "response" of a "response.done" whose status is not "completed".
std::exception_ptr fromUnfinishedResponse(const QJsonObject& response, const QString& model);

// A socket the server closed with this code and reason. OpenAI closes with a code of 3000 or
// above and names the failure as "type.code"; nothing for a lower code, or for a reason that
// names none of the failures the speech endpoint's statuses tell apart.
std::exception_ptr fromClose(int closeCode, const QString& reason, const QString& model);

// An upgrade the server answered with this HTTP status instead of switching protocols. Qt
// gives the status but not the body, so a 429 cannot tell a rate limit from an account
// without credit.
std::exception_ptr fromRefusedHandshake(int status, const QString& model);

} // namespace realtimefailures
} // namespace tavrin
