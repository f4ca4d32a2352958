#include "media/ffmpeg/ColourMapping.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tavrin {
namespace {

using Transfer = PictureColour::Transfer;

// Each component through these code values, in every combination: black, the darkest
// steps, the table's step edges, mid-tones, highlights and the top, so that saturated and
// out-of-gamut colours, the tone curve's shoulder and white are all met.
const std::vector<std::uint16_t> kLevels{0,     1,     7,     8,     9,     15,    16,    17,
                                         255,   4096,  12345, 20000, 30000, 32768, 40000, 45000,
                                         50000, 55555, 60000, 62000, 64000, 65000, 65527, 65535};

constexpr int kScatteredPixels = 1 << 18;

// A row maps to the same bytes as its pixels mapped one by one, however the row is cut into
// the groups mapped together.
TEST(ColourMappingTest, ARowMapsAsItsPixelsOneByOne) {
    const struct {
        const char* name;
        PictureColour colour;
    } cases[] = {
        {"HLG", {Transfer::hlg, true, 1000}},
        {"PQ", {Transfer::pq, true, 1000}},
        {"PQ mastered at 4000 cd/m²", {Transfer::pq, true, 4000}},
        {"PQ in BT.709 primaries", {Transfer::pq, false, 1000}},
        {"BT.2020 standard range", {Transfer::standard, true, 1000}},
    };
    std::vector<std::uint16_t> red, green, blue;
    for (std::uint16_t r : kLevels) {
        for (std::uint16_t g : kLevels) {
            for (std::uint16_t b : kLevels) {
                red.push_back(r);
                green.push_back(g);
                blue.push_back(b);
            }
        }
    }
    // And a quarter of a million colours from all over, where one rounding done otherwise
    // would change some byte.
    std::uint32_t state = 1;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return std::uint16_t(state >> 16);
    };
    for (int pixel = 0; pixel < kScatteredPixels; ++pixel) {
        red.push_back(next());
        green.push_back(next());
        blue.push_back(next());
    }
    // Not a whole number of groups: the last pixels are mapped on their own.
    const int width = int(red.size()) - 3;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ColourMapping mapping(c.colour);
        std::vector<std::uint8_t> row(std::size_t(width) * 4);
        mapping.mapRow(red.data(), green.data(), blue.data(), row.data(), width);
        int differing = 0;
        for (int x = 0; x < width; ++x) {
            std::uint8_t pixel[4];
            mapping.mapRow(&red[x], &green[x], &blue[x], pixel, 1);
            const std::uint8_t* inRow = &row[std::size_t(x) * 4];
            if (!std::equal(pixel, pixel + 4, inRow) && ++differing <= 5)
                ADD_FAILURE() << "pixel " << x << " (" << red[x] << ", " << green[x] << ", "
                              << blue[x] << ")";
        }
        EXPECT_EQ(differing, 0);
    }
}

} // namespace
} // namespace tavrin
