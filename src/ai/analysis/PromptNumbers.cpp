/*
 * Formats seconds as locale-independent prompt text, using a stack buffer and std::to_chars.
 */
#include "ai/analysis/PromptNumbers.h"

#include <array>
#include <charconv>
#include <cmath>

namespace tavrin {

QString promptSeconds(double seconds) {
    // to_chars is independent of the C locale that Qt sets from the environment.
    std::array<char, 400> buffer{};
    // The largest double has 309 digits before the point, so 400 characters hold any value with
    // its sign and decimal.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), seconds,
                                      std::chars_format::fixed, 1);
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
}

QString promptWholeSeconds(double seconds) {
    // Without this check to_chars would write "inf" or "nan" into the prompt.
    if (!std::isfinite(seconds))
        return QStringLiteral("0");
    std::array<char, 400> buffer{};
    const double whole = std::trunc(seconds) + 0.0; // + 0.0 turns -0 into 0
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), whole,
                                      std::chars_format::fixed, 0);
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
}

} // namespace tavrin
