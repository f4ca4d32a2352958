#pragma once

#include "model/UserFacingError.h"

#include <QString>

namespace tavrin {

// Failures of writing an export. The underlying text of `failed` is for the diagnostics
// log only; the user sees the sentence.
class ExportError : public UserFacingError {
public:
    enum class Kind {
        insufficientDiskSpace,
        failed,
        cannotCreateSession,
        destinationNotWritable,
        invalidOutput
    };

    static ExportError insufficientDiskSpace(long long neededMB) {
        return ExportError(Kind::insufficientDiskSpace, neededMB, {});
    }
    static ExportError failed(const QString& underlying) {
        return ExportError(Kind::failed, 0, underlying);
    }
    static ExportError cannotCreateSession() {
        return ExportError(Kind::cannotCreateSession, 0, {});
    }
    static ExportError destinationNotWritable() {
        return ExportError(Kind::destinationNotWritable, 0, {});
    }
    static ExportError invalidOutput() { return ExportError(Kind::invalidOutput, 0, {}); }

    Kind kind() const { return kind_; }
    // For insufficientDiskSpace; 0 otherwise.
    long long neededMB() const { return neededMB_; }
    // For failed: "<domain> <code>: <description>"; empty otherwise.
    const QString& underlying() const { return underlying_; }

    QString message() const override;

private:
    ExportError(Kind kind, long long neededMB, QString underlying)
        : kind_(kind), neededMB_(neededMB), underlying_(std::move(underlying)) {}

    Kind kind_;
    long long neededMB_;
    QString underlying_;
};

} // namespace tavrin
