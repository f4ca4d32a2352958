#include "studio/RunningImports.h"

#include <utility>

namespace tavrin {

RunningImports::Entry::Entry(RunningImports* imports) : imports_(imports) {
    if (imports_)
        ++imports_->count_;
}

RunningImports::Entry::Entry(Entry&& other) noexcept
    : imports_(std::exchange(other.imports_, nullptr)) {}

RunningImports::Entry& RunningImports::Entry::operator=(Entry&& other) noexcept {
    if (this != &other) {
        end();
        imports_ = std::exchange(other.imports_, nullptr);
    }
    return *this;
}

RunningImports::Entry::~Entry() {
    end();
}

void RunningImports::Entry::end() {
    RunningImports* imports = std::exchange(imports_, nullptr);
    if (imports && --imports->count_ == 0)
        emit imports->allEnded();
}

} // namespace tavrin
