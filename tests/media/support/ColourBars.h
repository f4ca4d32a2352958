#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>

#include <optional>

namespace tavrin::fixtures {

// The SMPTE HD colour bars (the ffmpeg tool's smptehdbars) made by the ffmpeg tool's zscale
// into recordings of other colour encodings, standard-range white at 203 cd/m² (ITU-R
// BT.2408) or at another light: an independent maker of the pictures phones record. HLG
// takes zscale's linear light through BT.2100's own OOTF (see ColourBars.cpp).
enum class BarsEncoding { hlg, pq, bt2020 };

struct BarsRecording {
    BarsEncoding encoding = BarsEncoding::hlg;
    // Where the pattern's 100 % white lands, in cd/m² (HLG and PQ).
    double whiteNits = 203;
    // The peak of the mastering display written into the stream (PQ), in cd/m²; 0: none.
    double masteringPeakNits = 0;
};

// 320 x 180, 0.2 s of 10-bit BT.2020 HEVC. False when the tool or its zscale is missing.
bool writeBars(const QString& path, const BarsRecording& recording);

// The bars in 10-bit samples, BT.709, by "libx265" (Main 10) or "libx264" (High 10), at
// that size, 0.1 s. False when the tool is missing.
bool writeTenBitBars(const QString& path, const QString& encoder, QSize size);

// How far a picture of the bars is from the standard-range pattern on its seven 75 % bars,
// in CIEDE2000; `area` is where the pattern shows in the picture.
struct BarsDifference {
    double mean = 0;
    double worst = 0;
};
std::optional<BarsDifference> differenceFromPattern(const QImage& picture, const QRectF& area);

// The colour of the pattern's 100 % white patch in such a picture.
QColor whitePatch(const QImage& picture, const QRectF& area);

// CIEDE2000 between two BT.709 colours shown on a BT.1886 display.
double ciede2000(QColor a, QColor b);

} // namespace tavrin::fixtures
