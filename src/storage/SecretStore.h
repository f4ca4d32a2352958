#pragma once

#include <QString>

#include <functional>
#include <optional>

class QObject;

namespace tavrin {

// Where API keys live, by account name; never in preferences or project files.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    // The secret of the account, or nothing when there is none.
    virtual std::optional<QString> read(const QString& account) = 0;
    // Stores the value under the account, replacing an earlier one.
    virtual void write(const QString& value, const QString& account) = 0;
    // Removing an account that holds nothing succeeds.
    virtual void remove(const QString& account) = 0;

    // Whether read() on the calling thread gives nothing only because the store has not
    // answered about the account yet. A store that answers at once never waits.
    virtual bool isAwaitingAnswer(const QString& account) const {
        (void)account;
        return false;
    }

    // Runs `changed` on the main thread, for as long as `context` lives, whenever an answer
    // that came in the background changed what read() gives there. A store that answers at
    // once never calls it.
    virtual void observeAnswers(QObject* context, std::function<void()> changed) {
        (void)context;
        (void)changed;
    }
};

} // namespace tavrin
