#pragma once

#include <QString>

#include <exception>
#include <string>

namespace tavrin {

// Base of every area's error class (AIError, ProjectStoreError, ...). Each subclass
// holds its case and payload; message() is the sentence the user sees.
class UserFacingError : public std::exception {
public:
    virtual QString message() const = 0;

    const char* what() const noexcept override {
        if (whatText_.empty())
            whatText_ = message().toStdString();
        return whatText_.c_str();
    }

private:
    mutable std::string whatText_;
};

} // namespace tavrin
