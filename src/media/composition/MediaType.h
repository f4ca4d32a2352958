#pragma once

namespace tavrin {

// What a track carries.
enum class MediaType { video, audio };

} // namespace tavrin
