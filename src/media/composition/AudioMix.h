#pragma once

#include <QList>

#include <optional>

namespace tavrin {

// The volume of each audio track, one constant gain (0 to 1) for the whole composition.
// A track the mix does not list plays at unity gain.
struct AudioMix {
    struct Input {
        int trackID = 0;
        float volume = 1;
        friend bool operator==(const Input&, const Input&) = default;
    };

    QList<Input> inputs;

    std::optional<float> volumeFor(int trackID) const;
};

} // namespace tavrin
