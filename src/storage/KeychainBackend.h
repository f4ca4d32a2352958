#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace tavrin {

// The four item operations KeychainStore is written against. Each answers with a
// status: success, itemNotFound, or any other value for a failure.
class KeychainBackend {
public:
    static constexpr std::int32_t success = 0;
    static constexpr std::int32_t itemNotFound = -25300;
    // The item is there but its keyring is locked, and was not unlocked when asked.
    static constexpr std::int32_t itemLocked = -25308;

    // Identifies one item: every operation matches on exactly these two attributes.
    struct Query {
        QString service;
        QString account;
    };

    // When an item may be read; set when it is created.
    enum class Accessibility { afterFirstUnlock };

    struct Lookup {
        std::int32_t status = success;
        // Absent when the item holds something other than data.
        std::optional<QByteArray> data;
    };

    virtual ~KeychainBackend() = default;

    virtual Lookup copyMatching(const Query& query) = 0;
    virtual std::int32_t update(const Query& query, const QByteArray& data) = 0;
    virtual std::int32_t add(const Query& query, const QByteArray& data,
                             Accessibility accessibility) = 0;
    virtual std::int32_t remove(const Query& query) = 0;
};

} // namespace tavrin
