#pragma once

#include <QString>

#include <optional>

namespace tavrin {

// The running long job as the studio's title bar shows it.
struct StudioActivity {
    QString label;
    // A fraction from 0 to 1, or nothing while the job cannot measure its progress.
    std::optional<double> progress;

    friend bool operator==(const StudioActivity&, const StudioActivity&) = default;
};

} // namespace tavrin
