#pragma once

#include "model/UserFacingError.h"

#include <cstdint>

namespace tavrin {

// The keyring refused an operation; the status is the backend's and is not shown.
class KeychainError final : public UserFacingError {
public:
    enum class Kind { unexpectedStatus };

    explicit KeychainError(std::int32_t status) : status_(status) {}

    Kind kind() const { return Kind::unexpectedStatus; }
    std::int32_t status() const { return status_; }
    QString message() const override;

private:
    std::int32_t status_;
};

} // namespace tavrin
