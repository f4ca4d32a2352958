#pragma once

#include "model/UserFacingError.h"

#include <QString>

namespace tavrin {

// A document that cannot be written (a real that is not finite, a date that has no text
// form) or read (anything that breaks the stored form). The detail names the member and
// the reason, for the diagnostics log; callers show their own sentence.
class DocumentCodingError : public UserFacingError {
public:
    enum class Kind { invalidValue, unreadable };

    DocumentCodingError(Kind kind, QString reason) : kind_(kind), reason_(std::move(reason)) {}

    Kind kind() const { return kind_; }
    // Where in the document, such as "timeline.segments[2].offsetX".
    const QString& path() const { return path_; }
    QString detail() const {
        return path_.isEmpty() ? reason_ : path_ + QStringLiteral(": ") + reason_;
    }

    void prependKey(const QString& key) { prepend(key); }
    void prependIndex(qsizetype index) { prepend(u'[' + QString::number(index) + u']'); }

    QString message() const override {
        return kind_ == Kind::invalidValue
                   ? QStringLiteral("The data could not be written because a value is not valid.")
                   : QStringLiteral("The data could not be read because it is not in the "
                                    "correct format.");
    }

private:
    void prepend(const QString& step) {
        const bool joined = path_.isEmpty() || path_.startsWith(u'[');
        path_ = joined ? step + path_ : step + u'.' + path_;
    }

    Kind kind_;
    QString reason_;
    QString path_;
};

} // namespace tavrin
