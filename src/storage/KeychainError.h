#pragma once

#include "model/UserFacingError.h"

#include <cstdint>

namespace tavrin {

// The keyring refused an operation; the status is the backend's and is not shown. A read
// that fails is told apart from a change: it most often means the keyring is locked.
class KeychainError final : public UserFacingError {
public:
    enum class Kind { unexpectedStatus };
    enum class Operation { read, change };

    explicit KeychainError(std::int32_t status, Operation operation = Operation::change)
        : status_(status), operation_(operation) {}

    Kind kind() const { return Kind::unexpectedStatus; }
    std::int32_t status() const { return status_; }
    Operation operation() const { return operation_; }
    QString message() const override;

private:
    std::int32_t status_;
    Operation operation_;
};

} // namespace tavrin
