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
    // Whether the stream names its primaries and its Y'CbCr matrix; where not, it says
    // "unspecified", as some phones' recordings do.
    bool primariesTagged = true;
    bool matrixTagged = true;
    // Even sides.
    QSize size = QSize(320, 180);
};

// 0.2 s of 10-bit BT.2020 HEVC. False when the tool or its zscale is missing.
bool writeBars(const QString& path, const BarsRecording& recording);

// Neutral grey steps side by side, left to right, each of its light in cd/m² (for HLG, the
// display light of BT.2100's 1000 cd/m² system), made by zscale from linear light and
// written as writeBars writes (`whiteNits` unused). False when the tool is missing.
bool writeGreySteps(const QString& path, const BarsRecording& recording, const QList<double>& nits);

// The colour in the middle of step `index` of `count` in a picture of such steps; `area` is
// where they show in the picture.
QColor stepColour(const QImage& picture, const QRectF& area, int index, int count);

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

// How far one picture of the bars is from another on those bars.
BarsDifference differenceBetween(const QImage& picture, const QRectF& area, const QImage& other,
                                 const QRectF& otherArea);

// The colour of the pattern's 100 % white patch in such a picture.
QColor whitePatch(const QImage& picture, const QRectF& area);

// CIEDE2000 between two BT.709 colours shown on a BT.1886 display.
double ciede2000(QColor a, QColor b);

} // namespace tavrin::fixtures
