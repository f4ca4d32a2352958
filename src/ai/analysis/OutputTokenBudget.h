#pragma once

namespace tavrin {

// The most tokens a written answer may take: the analysis, the concepts and the editing
// plan all ask for this many.
inline constexpr int kMaxOutputTokens = 8000;

} // namespace tavrin
