#include "studio/RunningImports.h"

#include <utility>

namespace tavrin {

RunningImports::Entry::Entry(RunningImports* imports, Controls controls) : imports_(imports) {
    if (!imports_)
        return;
    id_ = ++imports_->lastID_;
    imports_->running_.emplace(id_, std::move(controls));
}

RunningImports::Entry::Entry(Entry&& other) noexcept
    : imports_(std::exchange(other.imports_, nullptr)), id_(other.id_),
      leftMessage_(other.leftMessage_) {}

RunningImports::Entry& RunningImports::Entry::operator=(Entry&& other) noexcept {
    if (this != &other) {
        end();
        imports_ = std::exchange(other.imports_, nullptr);
        id_ = other.id_;
        leftMessage_ = other.leftMessage_;
    }
    return *this;
}

RunningImports::Entry::~Entry() {
    end();
}

void RunningImports::Entry::end() {
    RunningImports* imports = std::exchange(imports_, nullptr);
    if (!imports)
        return;
    imports->running_.erase(id_);
    imports->leftMessage_ = imports->leftMessage_ || leftMessage_;
    if (imports->running_.empty())
        emit imports->allEnded();
}

void RunningImports::stopAll() {
    leftMessage_ = false;
    for (const auto& [id, controls] : running_) {
        if (controls.stop)
            controls.stop();
    }
}

void RunningImports::recordFinishedOfAll() {
    // Recording may end an import, which takes it off the list.
    std::map<quint64, Controls> imports = running_;
    for (const auto& [id, controls] : imports) {
        if (controls.recordFinished)
            controls.recordFinished();
    }
}

} // namespace tavrin
