#pragma once

#include <compare>
#include <cstdint>

namespace tavrin {

// An exact point or length of media time: value / timescale seconds. Sums, differences,
// comparisons and min are exact, so cut boundaries never drift by rounding, whichever
// clock (ours at 600 per second, or a stream's own time base) a time comes from.
// Besides ordinary numbers a time can be +infinity, -infinity or invalid (from a value
// that was not a number); invalid times compare unordered and poison arithmetic.
class MediaTime {
public:
    // The clock that times taken from seconds are made on: exact for 24, 25, 30 and 60 fps.
    static constexpr std::int32_t kDefaultTimescale = 600;

    // Zero seconds.
    constexpr MediaTime() = default;
    // value / timescale seconds; a timescale of 0 or less gives an invalid time.
    MediaTime(std::int64_t value, std::int32_t timescale);

    // Seconds rounded to the nearest 1/timescale, halves away from zero. Not a number gives
    // an invalid time; infinities, and values too large to count, give an infinity.
    static MediaTime fromSeconds(double seconds, std::int32_t timescale = kDefaultTimescale);
    static MediaTime positiveInfinity();
    static MediaTime negativeInfinity();
    static MediaTime invalid();

    std::int64_t value() const { return value_; }
    std::int32_t timescale() const { return timescale_; }

    bool isValid() const { return kind_ != Kind::invalid; }
    bool isNumeric() const { return kind_ == Kind::numeric; }
    bool isPositiveInfinity() const { return kind_ == Kind::positiveInfinity; }
    bool isNegativeInfinity() const { return kind_ == Kind::negativeInfinity; }

    // value / timescale as a double; +-infinity for the infinities, NaN when invalid.
    double seconds() const;

    // The same time on another clock, rounded to the nearest tick (halves away from zero).
    MediaTime convertedTo(std::int32_t timescale) const;

    friend MediaTime operator+(const MediaTime& a, const MediaTime& b);
    friend MediaTime operator-(const MediaTime& a, const MediaTime& b);
    MediaTime operator-() const;
    MediaTime& operator+=(const MediaTime& other) { return *this = *this + other; }

    // Compares the values as rationals: 1/2 equals 300/600.
    friend std::partial_ordering operator<=>(const MediaTime& a, const MediaTime& b);
    friend bool operator==(const MediaTime& a, const MediaTime& b) {
        return (a <=> b) == std::partial_ordering::equivalent;
    }

    // The earlier of two times, returned exactly as given; invalid when either is invalid.
    static MediaTime min(const MediaTime& a, const MediaTime& b);
    static MediaTime max(const MediaTime& a, const MediaTime& b);

private:
    enum class Kind { numeric, positiveInfinity, negativeInfinity, invalid };
    MediaTime(Kind kind) : kind_(kind) {}

    std::int64_t value_ = 0;
    std::int32_t timescale_ = 1;
    Kind kind_ = Kind::numeric;
};

} // namespace tavrin
