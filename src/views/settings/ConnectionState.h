#pragma once

#include <QString>

namespace tavrin {

// What the AI Providers page's status line says about the selected provider's key.
struct ConnectionState {
    enum class Kind {
        failed,    // the last action failed; message is its user-facing description
        reading,   // the keyring has not said yet whether a key is stored
        noKey,     // no key is stored for the provider
        saved,     // a key is stored and has not been tested on this page
        testing,   // a connection test runs
        connected, // the last test succeeded
    };

    Kind kind = Kind::noKey;
    QString message;

    static ConnectionState failed(QString message) { return {Kind::failed, std::move(message)}; }
    static ConnectionState of(Kind kind) { return {kind, {}}; }

    bool operator==(const ConnectionState&) const = default;
};

} // namespace tavrin
