/*
 * Implements media time as an integer count on a 32-bit clock, with a separate kind for infinities
 * and invalid values. Sums, negation and clock changes compute in 128 bits and return through
 * fromWide, which saturates instead of wrapping. Subtraction is addition of the negated time, so
 * both follow the same rules for special values. Operators deal with invalid times first, then
 * infinities, and only then use the counts.
 */
#include "media/composition/MediaTime.h"

#include <cmath>
#include <limits>
#include <numeric>

namespace tavrin {

namespace {

using Wide = __int128;

constexpr Wide kMaxValue = std::numeric_limits<std::int64_t>::max();
constexpr Wide kMinValue = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMaxTimescale = std::numeric_limits<std::int32_t>::max();

// A value that no longer fits the 64-bit count saturates to the infinity of its sign.
MediaTime fromWide(Wide value, std::int32_t timescale) {
    if (value > kMaxValue)
        return MediaTime::positiveInfinity();
    if (value < kMinValue)
        return MediaTime::negativeInfinity();
    return MediaTime(static_cast<std::int64_t>(value), timescale);
}

// numerator / denominator rounded to the nearest whole number, halves away from zero.
Wide roundedQuotient(Wide numerator, Wide denominator) {
    // Division truncates towards zero and the remainder takes the numerator's sign, so -7 / 2
    // gives -3 and -1, then rounds to -4. The denominator must be positive.
    Wide quotient = numerator / denominator;
    Wide remainder = numerator % denominator;
    if (remainder < 0)
        remainder = -remainder;
    if (2 * remainder >= denominator)
        quotient += numerator < 0 ? -1 : 1;
    return quotient;
}

// Invalid times also give 0, so callers must rule them out before reading 0 as numeric.
int infinitySign(const MediaTime& time) {
    if (time.isPositiveInfinity())
        return 1;
    if (time.isNegativeInfinity())
        return -1;
    return 0;
}

} // namespace

MediaTime::MediaTime(std::int64_t value, std::int32_t timescale)
    : value_(value), timescale_(timescale) {
    // Resetting to 0/1 keeps timescale_ positive in every object, which the divisions and the
    // cross-multiplied comparison rely on.
    if (timescale <= 0) {
        value_ = 0;
        timescale_ = 1;
        kind_ = Kind::invalid;
    }
}

MediaTime MediaTime::fromSeconds(double seconds, std::int32_t timescale) {
    if (timescale <= 0 || std::isnan(seconds))
        return invalid();
    const double ticks = seconds * timescale;
    // 2^63 is the first double that no longer fits a 64-bit count.
    constexpr double kLimit = 9223372036854775808.0;
    // Must come before llround, whose result is unspecified when out of range. Infinite seconds
    // leave here too.
    if (ticks >= kLimit)
        return positiveInfinity();
    // Strict, because -2^63 itself still fits the count.
    if (ticks < -kLimit)
        return negativeInfinity();
    return MediaTime(std::llround(ticks), timescale);
}

MediaTime MediaTime::positiveInfinity() {
    return MediaTime(Kind::positiveInfinity);
}
MediaTime MediaTime::negativeInfinity() {
    return MediaTime(Kind::negativeInfinity);
}
MediaTime MediaTime::invalid() {
    return MediaTime(Kind::invalid);
}

double MediaTime::seconds() const {
    switch (kind_) {
    case Kind::numeric:
        return static_cast<double>(value_) / timescale_;
    case Kind::positiveInfinity:
        return std::numeric_limits<double>::infinity();
    case Kind::negativeInfinity:
        return -std::numeric_limits<double>::infinity();
    case Kind::invalid:
        break;
    }
    return std::numeric_limits<double>::quiet_NaN();
}

MediaTime MediaTime::convertedTo(std::int32_t timescale) const {
    if (timescale <= 0)
        return invalid();
    // Infinities and invalid times have no count to rescale and pass through unchanged.
    if (!isNumeric() || timescale == timescale_)
        return *this;
    // 1001/30000 s on the 600 clock is 600600 / 30000 = 20.02, rounded to 20 ticks.
    return fromWide(roundedQuotient(Wide(value_) * timescale, timescale_), timescale);
}

MediaTime operator+(const MediaTime& a, const MediaTime& b) {
    if (!a.isValid() || !b.isValid())
        return MediaTime::invalid();
    const int signA = infinitySign(a);
    const int signB = infinitySign(b);
    // Opposite infinities have no meaningful sum.
    if (signA != 0 && signB != 0 && signA != signB)
        return MediaTime::invalid();
    if (signA != 0)
        return a;
    if (signB != 0)
        return b;
    if (a.timescale_ == b.timescale_)
        return fromWide(Wide(a.value_) + b.value_, a.timescale_);
    // On the least common clock the sum is exact; when that clock does not fit the 32-bit
    // timescale, the finer of the two clocks is used and the coarser time rounded to it.
    const std::int64_t common = std::lcm<std::int64_t>(a.timescale_, b.timescale_);
    // 1/600 + 1/1000 meets on clock 3000 as 5 + 3 = 8 ticks. The result keeps that clock and is
    // not reduced.
    if (common <= kMaxTimescale) {
        const Wide scaledA = Wide(a.value_) * (common / a.timescale_);
        const Wide scaledB = Wide(b.value_) * (common / b.timescale_);
        return fromWide(scaledA + scaledB, static_cast<std::int32_t>(common));
    }
    const std::int32_t finer = std::max(a.timescale_, b.timescale_);
    const MediaTime convertedA = a.convertedTo(finer);
    const MediaTime convertedB = b.convertedTo(finer);
    // Moving the coarser time to the finer clock multiplies its count and may saturate it. The
    // nested call then returns from the infinity checks above, so it goes no deeper.
    if (!convertedA.isNumeric() || !convertedB.isNumeric())
        return convertedA + convertedB;
    return fromWide(Wide(convertedA.value_) + convertedB.value_, finer);
}

MediaTime MediaTime::operator-() const {
    switch (kind_) {
    case Kind::numeric:
        // Widening first matters for the smallest 64-bit count, whose negation does not fit and
        // becomes positive infinity.
        return fromWide(-Wide(value_), timescale_);
    case Kind::positiveInfinity:
        return negativeInfinity();
    case Kind::negativeInfinity:
        return positiveInfinity();
    case Kind::invalid:
        break;
    }
    return invalid();
}

MediaTime operator-(const MediaTime& a, const MediaTime& b) {
    // Subtracting an infinity from itself therefore gives an invalid time.
    return a + (-b);
}

std::partial_ordering operator<=>(const MediaTime& a, const MediaTime& b) {
    if (!a.isValid() || !b.isValid())
        return std::partial_ordering::unordered;
    const int signA = infinitySign(a);
    const int signB = infinitySign(b);
    // A numeric time has sign 0 and so sorts between the infinities; two infinities of the same
    // sign compare equal.
    if (signA != 0 || signB != 0)
        return signA <=> signB;
    // Cross-multiplying avoids rounding, and positive timescales preserve the order: 1/2 against
    // 300/600 compares 600 with 600.
    return Wide(a.value_) * b.timescale_ <=> Wide(b.value_) * a.timescale_;
}

MediaTime MediaTime::min(const MediaTime& a, const MediaTime& b) {
    // Comparisons with an invalid time are false, so without this check an invalid b would be
    // ignored and a returned.
    if (!a.isValid() || !b.isValid())
        return invalid();
    return b < a ? b : a;
}

MediaTime MediaTime::max(const MediaTime& a, const MediaTime& b) {
    if (!a.isValid() || !b.isValid())
        return invalid();
    // On a tie a is returned, keeping its own timescale; min does the same.
    return b > a ? b : a;
}

} // namespace tavrin
