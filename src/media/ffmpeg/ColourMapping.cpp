#include "media/ffmpeg/ColourMapping.h"

#include "media/ffmpeg/ToneCurve.h"

#include <algorithm>
#include <bit>
#include <cmath>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace tavrin {

namespace {

// Light indexes the tables by its float's exponent and leading mantissa bits: steps of
// equal ratio from 2^-24 (far below an 8-bit code step) up to 2^8 (above PQ's peak).
constexpr std::uint32_t kLowestLight = std::uint32_t(127 - 24) << 23;
constexpr int kOctaves = 32;
// 256 steps an octave (0.3 %) for the smooth gains, 512 for the code values.
constexpr int kGainShift = 23 - 8;
constexpr int kCodeShift = 23 - 9;
constexpr int kGainEntries = kOctaves << 8;
constexpr int kCodeEntries = kOctaves << 9;
// The vector code reads four bytes where it wants the code table's one.
constexpr int kCodeSpareBytes = 3;

constexpr int kInputShift = 4;
constexpr double kInputScale = 1.0 / ((1 << 12));

constexpr double kGamma = 2.4;
constexpr double kCodeMax = 255;

// ITU-R BT.2100: HLG's inverse OETF, its system gamma at a 1000 cd/m² display, PQ's EOTF.
constexpr double kHlgA = 0.17883277;
constexpr double kHlgB = 0.28466892;
constexpr double kHlgC = 0.55991073;
constexpr double kHlgSystemGamma = 1.2;
constexpr double kPqM1 = 2610.0 / 16384;
constexpr double kPqM2 = 2523.0 / 4096 * 128;
constexpr double kPqC1 = 3424.0 / 4096;
constexpr double kPqC2 = 2413.0 / 4096 * 32;
constexpr double kPqC3 = 2392.0 / 4096 * 32;
constexpr double kPqPeakNits = 10000;

// Luminance weights of linear R, G, B.
constexpr float kBT2020Luma[] = {0.2627f, 0.6780f, 0.0593f};
constexpr float kBT709Luma[] = {0.2126f, 0.7152f, 0.0722f};
// Linear BT.2020 R, G, B to BT.709's (ITU-R BT.2087), rows R, G, B.
constexpr std::array<float, 9> kBT2020ToBT709 = {1.6604910f,  -0.5876411f, -0.0728499f,
                                                 -0.1245505f, 1.1328999f,  -0.0083494f,
                                                 -0.0181508f, -0.1005789f, 1.1187297f};
constexpr std::array<float, 9> kIdentity = {1, 0, 0, 0, 1, 0, 0, 0, 1};

double hlgSceneLight(double code) {
    if (code <= 0.5)
        return code * code / 3;
    return (std::exp((code - kHlgC) / kHlgA) + kHlgB) / 12;
}

double pqNits(double code) {
    const double power = std::pow(code, 1 / kPqM2);
    return kPqPeakNits *
           std::pow(std::max(power - kPqC1, 0.0) / (kPqC2 - kPqC3 * power), 1 / kPqM1);
}

// Light relative to reference white (HLG: scene light, 0 to 1, before the system gain).
double lightOf(PictureColour::Transfer transfer, double code) {
    switch (transfer) {
    case PictureColour::Transfer::hlg:
        return hlgSceneLight(code);
    case PictureColour::Transfer::pq:
        return pqNits(code) / PictureColour::kReferenceWhiteNits;
    case PictureColour::Transfer::standard:
        break;
    }
    return std::pow(code, kGamma);
}

double peakOf(const PictureColour& colour) {
    return colour.transfer == PictureColour::Transfer::standard
               ? 1.0
               : colour.peakNits / PictureColour::kReferenceWhiteNits;
}

template <int Shift, int Entries> int indexOf(float light) {
    const auto bits = std::bit_cast<std::uint32_t>(std::max(light, 0.0f));
    const int index = int(bits >> Shift) - int(kLowestLight >> Shift);
    return std::clamp(index, 0, Entries - 1);
}

// The light in the middle of a table entry's step.
template <int Shift> double lightAt(int index) {
    const std::uint32_t bits = kLowestLight + (std::uint32_t(index) << Shift) + (1u << (Shift - 1));
    return double(std::bit_cast<float>(bits));
}

template <int Shift, typename Value, typename Function>
std::vector<Value> tableOf(int entries, Function function, int spare = 0) {
    std::vector<Value> table(std::size_t(entries + spare), 0);
    for (int index = 0; index < entries; ++index)
        table[std::size_t(index)] = Value(function(lightAt<Shift>(index)));
    return table;
}

// What mapping a row reads, held in locals: the bytes written could alias the mapping's
// members, which would otherwise be read again for every pixel.
struct RowTables {
    const float* light;
    const float* systemGain; // null without HLG's system gamma
    const float* toneGain;
    const std::uint8_t* code;
    std::array<float, 9> m;
};

constexpr int kRound = 1 << (kInputShift - 1);

inline void mapPixel(const RowTables& t, std::uint16_t red, std::uint16_t green, std::uint16_t blue,
                     std::uint8_t* pixel) {
    float r = t.light[(red + kRound) >> kInputShift];
    float g = t.light[(green + kRound) >> kInputShift];
    float b = t.light[(blue + kRound) >> kInputShift];
    if (t.systemGain) {
        const float luminance = kBT2020Luma[0] * r + kBT2020Luma[1] * g + kBT2020Luma[2] * b;
        const float gain = t.systemGain[indexOf<kGainShift, kGainEntries>(luminance)];
        r *= gain;
        g *= gain;
        b *= gain;
    }
    const std::array<float, 9>& m = t.m;
    float outR = m[0] * r + m[1] * g + m[2] * b;
    float outG = m[3] * r + m[4] * g + m[5] * b;
    float outB = m[6] * r + m[7] * g + m[8] * b;
    // Toward the colour's own luminance, just far enough that no component is negative.
    const float lowest = std::min(outR, std::min(outG, outB));
    const float luminance = kBT709Luma[0] * outR + kBT709Luma[1] * outG + kBT709Luma[2] * outB;
    const float reach = luminance - lowest;
    const float kept = lowest >= 0 ? 1.0f : (luminance > 0 ? luminance / reach : 0.0f);
    outR = luminance + kept * (outR - luminance);
    outG = luminance + kept * (outG - luminance);
    outB = luminance + kept * (outB - luminance);
    const float brightest = std::max(outR, std::max(outG, outB));
    const float tone = t.toneGain[indexOf<kGainShift, kGainEntries>(brightest)];
    pixel[0] = t.code[indexOf<kCodeShift, kCodeEntries>(outB * tone)];
    pixel[1] = t.code[indexOf<kCodeShift, kCodeEntries>(outG * tone)];
    pixel[2] = t.code[indexOf<kCodeShift, kCodeEntries>(outR * tone)];
    pixel[3] = 255;
}

#if defined(__x86_64__)
#define TAVRIN_AVX2 __attribute__((target("avx2")))

// The steps of mapPixel on eight pixels, operation for operation (AVX2 has no fused
// multiply-add, so each product rounds as it does there). std::min(a, b) is b < a ? b : a,
// which _mm256_min_ps gives with its operands swapped; likewise std::max.
TAVRIN_AVX2 inline __m256 minOf(__m256 a, __m256 b) {
    return _mm256_min_ps(b, a);
}

TAVRIN_AVX2 inline __m256 maxOf(__m256 a, __m256 b) {
    return _mm256_max_ps(b, a);
}

TAVRIN_AVX2 inline __m256 weighted(const float* weights, __m256 r, __m256 g, __m256 b) {
    const __m256 first = _mm256_mul_ps(_mm256_set1_ps(weights[0]), r);
    const __m256 second = _mm256_mul_ps(_mm256_set1_ps(weights[1]), g);
    const __m256 third = _mm256_mul_ps(_mm256_set1_ps(weights[2]), b);
    return _mm256_add_ps(_mm256_add_ps(first, second), third);
}

template <int Shift, int Entries> TAVRIN_AVX2 inline __m256i indexesOf(__m256 light) {
    const __m256i bits = _mm256_castps_si256(maxOf(light, _mm256_setzero_ps()));
    const __m256i index = _mm256_sub_epi32(_mm256_srli_epi32(bits, Shift),
                                           _mm256_set1_epi32(int(kLowestLight >> Shift)));
    return _mm256_max_epi32(_mm256_setzero_si256(),
                            _mm256_min_epi32(index, _mm256_set1_epi32(Entries - 1)));
}

TAVRIN_AVX2 inline __m256 lightOf(const float* light, const std::uint16_t* codes) {
    const __m256i wide =
        _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(codes)));
    const __m256i index =
        _mm256_srli_epi32(_mm256_add_epi32(wide, _mm256_set1_epi32(kRound)), kInputShift);
    return _mm256_i32gather_ps(light, index, sizeof(float));
}

// Four bytes read from each entry, the first kept: the table has spare bytes at its end.
TAVRIN_AVX2 inline __m256i codesOf(const std::uint8_t* code, __m256 light) {
    const __m256i index = indexesOf<kCodeShift, kCodeEntries>(light);
    const __m256i read = _mm256_i32gather_epi32(reinterpret_cast<const int*>(code), index, 1);
    return _mm256_and_si256(read, _mm256_set1_epi32(0xff));
}

// Maps the row's pixels eight at a time; gives how many it mapped.
TAVRIN_AVX2 int mapEights(const RowTables& t, const std::uint16_t* red, const std::uint16_t* green,
                          const std::uint16_t* blue, std::uint8_t* bgra, int width) {
    const __m256 zero = _mm256_setzero_ps();
    const __m256 one = _mm256_set1_ps(1.0f);
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        __m256 r = lightOf(t.light, red + x);
        __m256 g = lightOf(t.light, green + x);
        __m256 b = lightOf(t.light, blue + x);
        if (t.systemGain) {
            const __m256 luminance = weighted(kBT2020Luma, r, g, b);
            const __m256i gainIndex = indexesOf<kGainShift, kGainEntries>(luminance);
            const __m256 gain = _mm256_i32gather_ps(t.systemGain, gainIndex, sizeof(float));
            r = _mm256_mul_ps(r, gain);
            g = _mm256_mul_ps(g, gain);
            b = _mm256_mul_ps(b, gain);
        }
        __m256 outR = weighted(&t.m[0], r, g, b);
        __m256 outG = weighted(&t.m[3], r, g, b);
        __m256 outB = weighted(&t.m[6], r, g, b);
        const __m256 lowest = minOf(outR, minOf(outG, outB));
        const __m256 luminance = weighted(kBT709Luma, outR, outG, outB);
        const __m256 reach = _mm256_sub_ps(luminance, lowest);
        const __m256 scaled = _mm256_blendv_ps(zero, _mm256_div_ps(luminance, reach),
                                               _mm256_cmp_ps(luminance, zero, _CMP_GT_OQ));
        const __m256 kept = _mm256_blendv_ps(scaled, one, _mm256_cmp_ps(lowest, zero, _CMP_GE_OQ));
        outR = _mm256_add_ps(luminance, _mm256_mul_ps(kept, _mm256_sub_ps(outR, luminance)));
        outG = _mm256_add_ps(luminance, _mm256_mul_ps(kept, _mm256_sub_ps(outG, luminance)));
        outB = _mm256_add_ps(luminance, _mm256_mul_ps(kept, _mm256_sub_ps(outB, luminance)));
        const __m256 brightest = maxOf(outR, maxOf(outG, outB));
        const __m256i toneIndex = indexesOf<kGainShift, kGainEntries>(brightest);
        const __m256 tone = _mm256_i32gather_ps(t.toneGain, toneIndex, sizeof(float));
        const __m256i blueCode = codesOf(t.code, _mm256_mul_ps(outB, tone));
        const __m256i greenCode = codesOf(t.code, _mm256_mul_ps(outG, tone));
        const __m256i redCode = codesOf(t.code, _mm256_mul_ps(outR, tone));
        const __m256i pixels = _mm256_or_si256(
            _mm256_or_si256(blueCode, _mm256_slli_epi32(greenCode, 8)),
            _mm256_or_si256(_mm256_slli_epi32(redCode, 16), _mm256_set1_epi32(int(0xff000000u))));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(bgra + 4 * x), pixels);
    }
    return x;
}

#undef TAVRIN_AVX2
#endif

bool hasVectorCode() {
#if defined(__x86_64__)
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

} // namespace

ColourMapping::ColourMapping(const PictureColour& colour)
    : colour_(colour), hasSystemGamma_(colour.transfer == PictureColour::Transfer::hlg),
      primaries_(colour.wideGamut ? kBT2020ToBT709 : kIdentity), vectorised_(hasVectorCode()) {
    for (int index = 0; index < kLightEntries; ++index)
        light_[std::size_t(index)] =
            float(lightOf(colour.transfer, std::min(index * kInputScale, 1.0)));
    if (hasSystemGamma_) {
        const double white = PictureColour::kNominalPeakNits / PictureColour::kReferenceWhiteNits;
        systemGain_ = tableOf<kGainShift, float>(kGainEntries, [white](double luminance) {
            return white * std::pow(std::min(luminance, 1.0), kHlgSystemGamma - 1);
        });
    }
    const ToneCurve curve(peakOf(colour));
    toneGain_ = tableOf<kGainShift, float>(kGainEntries,
                                           [&curve](double light) { return curve(light) / light; });
    code_ = tableOf<kCodeShift, std::uint8_t>(
        kCodeEntries,
        [](double light) {
            return std::lround(kCodeMax * std::pow(std::min(light, 1.0), 1 / kGamma));
        },
        kCodeSpareBytes);
}

void ColourMapping::mapRow(const std::uint16_t* red, const std::uint16_t* green,
                           const std::uint16_t* blue, std::uint8_t* bgra, int width) const {
    const RowTables tables{light_.data(), hasSystemGamma_ ? systemGain_.data() : nullptr,
                           toneGain_.data(), code_.data(), primaries_};
    int x = 0;
#if defined(__x86_64__)
    if (vectorised_)
        x = mapEights(tables, red, green, blue, bgra, width);
#endif
    for (; x < width; ++x)
        mapPixel(tables, red[x], green[x], blue[x], bgra + 4 * x);
}

} // namespace tavrin
