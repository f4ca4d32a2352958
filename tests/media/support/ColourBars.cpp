/*
 * Makes colour-bar and grey-step recordings with the ffmpeg tool and measures pictures of them.
 * The writers join argument lists for input, filter and encoder and hand them to runTool, whose
 * empty result stands for any failure. HLG bars need two runs: linear light is read back, encoded
 * here and piped into the second. The measuring functions place patches by fractions of the area
 * the pattern fills, so pictures of different sizes can be compared, and judge the averaged
 * colours by CIEDE2000.
 */
#include "media/support/ColourBars.h"

#include <QProcess>
#include <QStandardPaths>

#include <array>
#include <cmath>
#include <numbers>

namespace tavrin::fixtures {

namespace {

constexpr int kToolTimeoutMs = 60000;
// The reference pattern's size.
constexpr int kWidth = 320;
constexpr int kHeight = 180;
// 0.2 s at 30 frames a second.
constexpr int kFrames = 6;
// The seven 75 % bars span the middle three quarters of the width, over the top 7/12.
constexpr int kBars = 7;
constexpr double kBarsLeft = 1.0 / 8;
constexpr double kBarsWidth = 3.0 / 4;
// Near the middle of the bars' height, as they reach down to 7/12, about 0.58.
constexpr double kBarsRow = 0.3;
// The 100 % white patch of the bottom row.
constexpr double kWhiteX = 0.39;
constexpr double kWhiteY = 0.92;
// Samples are averaged over a square this fraction of the picture's width across.
constexpr double kPatchFraction = 0.02;

// Returns all of the tool's standard output. A run that succeeds without printing still returns a
// value, an empty array, which is why callers that write to a file test has_value and not the
// contents.
std::optional<QByteArray> runTool(const QStringList& arguments, const QByteArray& input = {}) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (tool.isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(tool, arguments);
    if (!input.isEmpty()) {
        process.write(input);
        // The end of input tells the tool that no more frames come. Without it a run reading from
        // "-" would wait until the timeout.
        process.closeWriteChannel();
    }
    // waitForFinished is also false when the tool could not be started. After a timeout the
    // process is still running, and QProcess's destructor kills it.
    if (!process.waitForFinished(kToolTimeoutMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

QString pattern(QSize size) {
    return QStringLiteral("smptehdbars=s=%1x%2:d=0.2:r=30").arg(size.width()).arg(size.height());
}

QString sizeText(QSize size) {
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// The width is widened first, so the product is not computed in int.
qsizetype pixelsOf(QSize size) {
    return qsizetype(size.width()) * size.height();
}

QString transferOf(BarsEncoding encoding) {
    switch (encoding) {
    case BarsEncoding::hlg:
        return QStringLiteral("arib-std-b67");
    case BarsEncoding::pq:
        return QStringLiteral("smpte2084");
    case BarsEncoding::bt2020:
        break;
    }
    // This is the stream's tag for BT.2020; filterOf names the curve "bt709" for the same
    // encoding, and the two standards share that curve at 10 bits.
    return QStringLiteral("bt2020-10");
}

// The pattern's Y'CbCr read as BT.709, to linear light (1 = white at `whiteNits`), then
// encoded in BT.2020 with the transfer asked for.
QString filterOf(const BarsRecording& recording) {
    const QString transfer = recording.encoding == BarsEncoding::bt2020
                                 ? QStringLiteral("bt709")
                                 : transferOf(recording.encoding);
    // Floats between the two zscale steps keep the linear light unrounded before it is encoded.
    // The second npl is the luminance given to linear 1, so a whiteNits of 203 puts PQ white at
    // 203 cd/m².
    return QStringLiteral("zscale=tin=bt709:min=bt709:pin=bt709:rin=tv:t=linear:p=bt709:npl=203,"
                          "format=gbrpf32le,zscale=p=bt2020:t=%1:m=bt2020nc:r=tv:npl=%2,"
                          "format=yuv420p10le")
        .arg(transfer)
        .arg(recording.whiteNits);
}

QString encoderParameters(const BarsRecording& recording);
QStringList hevcOutput(const BarsRecording& recording, const QString& path);

// ITU-R BT.2408's reference white: linear light 1 for zscale when it is told this
// luminance (npl), in HLG and PQ alike.
constexpr double kReferenceWhiteNits = 203;

// ITU-R BT.2100 HLG: the display's luminance sets the system gamma's gain (the OOTF);
// the ffmpeg tool's zscale (zimg 3.0.4) applies the gamma to each component instead, which
// shifts saturated colours, so HLG bars are encoded here from zscale's linear light.
constexpr double kHlgA = 0.17883277;
constexpr double kHlgB = 0.28466892;
constexpr double kHlgC = 0.55991073;
constexpr double kHlgPeakNits = 1000;

// Scene light from 0 to 1 becomes a signal from 0 to 1. The two branches meet at 1/12, where both
// give 0.5. Input must not be negative, or the square root is not a number; hlgSignals clamps for
// that.
double hlgOETF(double scene) {
    return scene <= 1.0 / 12 ? std::sqrt(3 * scene) : kHlgA * std::log(12 * scene - kHlgB) + kHlgC;
}

// Planar G, B, R floats of linear BT.2020 display light (1 = `whiteNits`) into HLG signals.
QByteArray hlgSignals(const QByteArray& light, double whiteNits, qsizetype pixels) {
    // Each pixel is rewritten in place in this copy. The planes follow one another, so `light`
    // must hold three times `pixels` floats.
    QByteArray encoded = light;
    auto* planes = reinterpret_cast<float*>(encoded.data());
    for (qsizetype i = 0; i < pixels; ++i) {
        float& g = planes[i];
        float& b = planes[pixels + i];
        float& r = planes[2 * pixels + i];
        // Light becomes a fraction of the 1000 cd/m² peak. White at 203 cd/m² is 0.203; its gain
        // below is about 1.304, giving scene light 0.265 and a signal of about 0.75.
        const double scale = whiteNits / kHlgPeakNits;
        // Float light can fall slightly below zero, which neither the power nor the square root
        // could take.
        const double dr = std::max(0.0, r * scale), dg = std::max(0.0, g * scale),
                     db = std::max(0.0, b * scale);
        const double luminance = 0.2627 * dr + 0.6780 * dg + 0.0593 * db;
        // The inverse of a system gamma of 1.2: the exponent is (1 - 1.2) / 1.2. One gain from the
        // luminance serves all three components, so their ratios hold. Black is set apart because
        // zero to a negative power is infinite.
        const double gain = luminance > 0 ? std::pow(luminance, -0.2 / 1.2) : 0;
        r = float(hlgOETF(dr * gain));
        g = float(hlgOETF(dg * gain));
        b = float(hlgOETF(db * gain));
    }
    return encoded;
}

// Raw planar G, B, R floats of `size` on the tool's input.
QStringList rawLightInput(QSize size) {
    // Raw video has no header, so format, size and rate must stand before "-i". The tool cuts its
    // input into frames by them: at 320 x 180 a frame is 691200 bytes.
    return {QStringLiteral("-v"),        QStringLiteral("error"),    QStringLiteral("-y"),
            QStringLiteral("-f"),        QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"),
            QStringLiteral("gbrpf32le"), QStringLiteral("-s"),       sizeText(size),
            QStringLiteral("-r"),        QStringLiteral("30"),       QStringLiteral("-i"),
            QStringLiteral("-")};
}

bool writeHlgBars(const QString& path, const BarsRecording& recording) {
    const QSize size = recording.size;
    const auto light = runTool(
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
         QStringLiteral("lavfi"), QStringLiteral("-i"), pattern(size), QStringLiteral("-frames:v"),
         QStringLiteral("1"), QStringLiteral("-vf"),
         QStringLiteral("zscale=tin=bt709:min=bt709:pin=bt709:rin=tv:t=linear:p=bt709:npl=203,"
                        "format=gbrpf32le,zscale=p=bt2020:t=linear:npl=203,format=gbrpf32le"),
         QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-")});
    // hlgSignals indexes by pixel count alone, so a short or oversized output is refused here.
    if (!light || light->size() != pixelsOf(size) * 3 * qsizetype(sizeof(float)))
        return false;
    // The signals as they are (the same transfer in and out): zscale only turns them to
    // Y'CbCr.
    const QStringList filter{
        QStringLiteral("-vf"),
        QStringLiteral("zscale=tin=arib-std-b67:pin=bt2020:min=gbr:t=arib-std-b67:p=bt2020:"
                       "m=bt2020nc:r=tv,format=yuv420p10le")};
    // The order matters to the tool: options of the input, then the filter, then the options of
    // the output with its path last. The single encoded frame is repeated to fill 0.2 s.
    return runTool(rawLightInput(size) + filter + hevcOutput(recording, path),
                   hlgSignals(*light, recording.whiteNits, pixelsOf(size)).repeated(kFrames))
        .has_value();
}

// Planar G, B, R floats of linear light (1 = reference white), the steps side by side.
QByteArray greySteps(QSize size, const QList<double>& nits) {
    // `nits` must hold at least one step, as the loop indexes it for each column.
    const qsizetype pixels = pixelsOf(size);
    QByteArray light(pixels * 3 * qsizetype(sizeof(float)), Qt::Uninitialized);
    auto* planes = reinterpret_cast<float*>(light.data());
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // Multiplying before dividing spreads the columns evenly. With 5 steps over 320
            // columns, column 63 gives 315 / 320 = 0 and column 64 gives 1; x stays below the
            // width, so the index stays below the count.
            const auto step = qsizetype(x) * nits.size() / size.width();
            const auto value = float(nits[step] / kReferenceWhiteNits);
            for (int plane = 0; plane < 3; ++plane)
                planes[plane * pixels + qsizetype(y) * size.width() + x] = value;
        }
    }
    return light;
}

QString encoderParameters(const BarsRecording& recording) {
    // Lossless coding adds no error of its own to the colours being tested.
    QString parameters = QStringLiteral("log-level=error:lossless=1");
    // The peak is written in units of 0.0001 cd/m², so 1000 becomes 10000000. The integer cast
    // keeps QString from printing a large value with an exponent.
    if (recording.masteringPeakNits > 0)
        parameters += QStringLiteral(":master-display=G(13250,34500)B(7500,3000)R(34000,16000)"
                                     "WP(15635,16450)L(%1,50)")
                          .arg(qint64(recording.masteringPeakNits * 10000));
    return parameters;
}

// libx265, lossless, tagged BT.2020 (or unspecified) with the recording's transfer, into
// `path`.
QStringList hevcOutput(const BarsRecording& recording, const QString& path) {
    // The tag switches change only what the stream says of itself; the samples are BT.2020 either
    // way.
    return {QStringLiteral("-c:v"),
            QStringLiteral("libx265"),
            QStringLiteral("-x265-params"),
            encoderParameters(recording),
            QStringLiteral("-color_primaries"),
            recording.primariesTagged ? QStringLiteral("bt2020") : QStringLiteral("unspecified"),
            QStringLiteral("-color_trc"),
            transferOf(recording.encoding),
            QStringLiteral("-colorspace"),
            recording.matrixTagged ? QStringLiteral("bt2020nc") : QStringLiteral("unspecified"),
            QStringLiteral("-color_range"),
            QStringLiteral("tv"),
            path};
}

// Averages a square of 2 * radius + 1 pixels a side, on the 8-bit codes and not on linear light.
// The square must lie inside the picture, because pixels beyond the edge would still be counted.
QColor average(const QImage& picture, QPointF centre, int radius) {
    double red = 0, green = 0, blue = 0;
    int count = 0;
    for (int y = int(centre.y()) - radius; y <= int(centre.y()) + radius; ++y) {
        for (int x = int(centre.x()) - radius; x <= int(centre.x()) + radius; ++x) {
            const QColor colour = picture.pixelColor(x, y);
            red += colour.red();
            green += colour.green();
            blue += colour.blue();
            ++count;
        }
    }
    return QColor(int(std::lround(red / count)), int(std::lround(green / count)),
                  int(std::lround(blue / count)));
}

QPointF pointIn(const QRectF& area, double x, double y) {
    return QPointF(area.left() + x * area.width(), area.top() + y * area.height());
}

// A 320-wide area gives 6, a patch of 13 x 13 pixels. The floor of 1 keeps a 3 x 3 patch in areas
// under 50 wide.
int radiusIn(const QRectF& area) {
    return std::max(1, int(area.width() * kPatchFraction));
}

// The middle of a bar, counted from 0, as a fraction of the width: bar 3 is 1/8 + 3.5 * (3/4) / 7
// = 0.5. At 320 wide a bar spans about 34 pixels, so a patch of radius 6 stays clear of its
// neighbours.
double barX(int bar) {
    return kBarsLeft + (bar + 0.5) * kBarsWidth / kBars;
}

// The pattern's bars as zscale reads them: the standard-range picture itself.
std::optional<QImage> referencePattern() {
    const auto pixels =
        runTool({QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                 QStringLiteral("lavfi"), QStringLiteral("-i"), pattern(QSize(kWidth, kHeight)),
                 QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-vf"),
                 QStringLiteral("zscale=min=bt709:rin=tv:r=pc,format=gbrp"), QStringLiteral("-f"),
                 QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"), QStringLiteral("rgb24"),
                 QStringLiteral("-")});
    if (!pixels || pixels->size() != kWidth * kHeight * 3)
        return std::nullopt;
    // This QImage only borrows the bytes of `pixels`, which are freed on return; copy() gives the
    // result its own.
    return QImage(reinterpret_cast<const uchar*>(pixels->constData()), kWidth, kHeight, kWidth * 3,
                  QImage::Format_RGB888)
        .copy();
}

struct Lab {
    double l, a, b;
};

// A pure 2.4 power with black at zero light, as a BT.1886 display shows it: code 128 becomes about
// 0.19.
double linearOf(int code) {
    return std::pow(code / 255.0, 2.4);
}

// Dividing by the white point makes full white 1 on each axis, so it comes out with l at 100 and a
// and b close to 0.
Lab labOf(QColor colour) {
    const double r = linearOf(colour.red()), g = linearOf(colour.green()),
                 b = linearOf(colour.blue());
    // BT.709 primaries, D65 white.
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    // The cube root is too steep near zero, so a straight line replaces it there. For black it
    // gives 16 / 116, which makes l exactly 0.
    const auto f = [](double t) {
        return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116;
    };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double degrees(double radians) {
    return radians * 180 / std::numbers::pi;
}

double radians(double degrees) {
    return degrees * std::numbers::pi / 180;
}

} // namespace

bool writeBars(const QString& path, const BarsRecording& recording) {
    // HLG leaves here because its gamma is applied in this file; PQ and BT.2020 go through the
    // tool in a single run.
    if (recording.encoding == BarsEncoding::hlg)
        return writeHlgBars(path, recording);
    const QStringList input{QStringLiteral("-v"),    QStringLiteral("error"), QStringLiteral("-y"),
                            QStringLiteral("-f"),    QStringLiteral("lavfi"), QStringLiteral("-i"),
                            pattern(recording.size), QStringLiteral("-vf"),   filterOf(recording)};
    return runTool(input + hevcOutput(recording, path)).has_value();
}

bool writeTenBitBars(const QString& path, const QString& encoder, QSize size) {
    // Any encoder other than "libx265" gets the H.264 profile option, so the name must be one that
    // accepts "high10".
    const bool hevc = encoder == QStringLiteral("libx265");
    return runTool({QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                    QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                    QStringLiteral("smptehdbars=s=%1x%2:d=0.1:r=30")
                        .arg(size.width())
                        .arg(size.height()),
                    QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p10le"),
                    QStringLiteral("-c:v"), encoder, QStringLiteral("-preset"),
                    QStringLiteral("ultrafast"),
                    hevc ? QStringLiteral("-x265-params") : QStringLiteral("-profile:v"),
                    hevc ? QStringLiteral("log-level=error") : QStringLiteral("high10"), path})
        .has_value();
}

bool writeGreySteps(const QString& path, const BarsRecording& recording,
                    const QList<double>& nits) {
    // zscale's own PQ and HLG, linear 1 being reference white; HLG's gamma, which zscale
    // applies per component, is BT.2100's own on neutral light.
    const QStringList filter{
        QStringLiteral("-vf"),
        QStringLiteral("zscale=tin=linear:pin=bt2020:min=gbr:t=%1:p=bt2020:m=bt2020nc:r=tv:npl=%2,"
                       "format=yuv420p10le")
            .arg(transferOf(recording.encoding))
            .arg(kReferenceWhiteNits)};
    return runTool(rawLightInput(recording.size) + filter + hevcOutput(recording, path),
                   greySteps(recording.size, nits).repeated(kFrames))
        .has_value();
}

QColor stepColour(const QImage& picture, const QRectF& area, int index, int count) {
    // Half a step is added to reach the step's middle: index 2 of 5 is at 0.5 of the width.
    return average(picture, pointIn(area, (index + 0.5) / count, 0.5), radiusIn(area));
}

BarsDifference differenceBetween(const QImage& picture, const QRectF& area, const QImage& other,
                                 const QRectF& otherArea) {
    BarsDifference difference;
    for (int bar = 0; bar < kBars; ++bar) {
        const double delta =
            ciede2000(average(picture, pointIn(area, barX(bar), kBarsRow), radiusIn(area)),
                      average(other, pointIn(otherArea, barX(bar), kBarsRow), radiusIn(otherArea)));
        // Each bar adds its seventh, so the mean is complete only after the loop.
        difference.mean += delta / kBars;
        difference.worst = std::max(difference.worst, delta);
    }
    return difference;
}

std::optional<BarsDifference> differenceFromPattern(const QImage& picture, const QRectF& area) {
    // The tool runs once per process, on the first call. A failure is kept as well, so later calls
    // return nothing without trying again.
    static const std::optional<QImage> reference = referencePattern();
    if (!reference)
        return std::nullopt;
    return differenceBetween(picture, area, *reference, QRectF(0, 0, kWidth, kHeight));
}

QColor whitePatch(const QImage& picture, const QRectF& area) {
    return average(picture, pointIn(area, kWhiteX, kWhiteY), radiusIn(area));
}

// After Sharma, Wu and Dalal (2005).
double ciede2000(QColor first, QColor second) {
    const Lab p = labOf(first), q = labOf(second);
    const double c1 = std::hypot(p.a, p.b), c2 = std::hypot(q.a, q.b);
    const double meanC = (c1 + c2) / 2;
    // Stretches the a axis for weak colours: 0.5 for neutral greys, falling towards 0 as chroma
    // grows past 25.
    const double g =
        0.5 * (1 - std::sqrt(std::pow(meanC, 7) / (std::pow(meanC, 7) + std::pow(25.0, 7))));
    const double a1 = (1 + g) * p.a, a2 = (1 + g) * q.a;
    const double c1p = std::hypot(a1, p.b), c2p = std::hypot(a2, q.b);
    // Hue in degrees from 0 up to 360. A grey has no hue and is given 0.
    const auto hue = [](double b, double a) {
        if (a == 0 && b == 0)
            return 0.0;
        const double h = degrees(std::atan2(b, a));
        return h < 0 ? h + 360 : h;
    };
    const double h1 = hue(p.b, a1), h2 = hue(q.b, a2);
    const double dL = q.l - p.l;
    const double dC = c2p - c1p;
    double dh = 0;
    // Takes the short way round the circle: from 350 to 10 degrees the raw difference is -340,
    // which becomes 20. With a grey on either side the hue difference stays 0.
    if (c1p * c2p != 0) {
        dh = h2 - h1;
        if (dh > 180)
            dh -= 360;
        else if (dh < -180)
            dh += 360;
    }
    const double dH = 2 * std::sqrt(c1p * c2p) * std::sin(radians(dh / 2));
    const double meanL = (p.l + q.l) / 2;
    const double meanCp = (c1p + c2p) / 2;
    // If one colour is grey its hue is 0, so the sum is simply the other's hue. Otherwise the mean
    // lies on the shorter arc: 350 and 10 are 340 apart and add up to 360, giving 0 and not 180.
    double meanH = h1 + h2;
    if (c1p * c2p != 0) {
        if (std::abs(h1 - h2) <= 180)
            meanH = (h1 + h2) / 2;
        else
            meanH = h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
    }
    const double t = 1 - 0.17 * std::cos(radians(meanH - 30)) +
                     0.24 * std::cos(radians(2 * meanH)) + 0.32 * std::cos(radians(3 * meanH + 6)) -
                     0.20 * std::cos(radians(4 * meanH - 63));
    // Peaks at 30 for a mean hue of 275 degrees and fades quickly either side, so the cross term
    // `rt` counts for strongly coloured blues and hardly elsewhere.
    const double dTheta = 30 * std::exp(-std::pow((meanH - 275) / 25, 2));
    const double rc =
        2 * std::sqrt(std::pow(meanCp, 7) / (std::pow(meanCp, 7) + std::pow(25.0, 7)));
    const double sl = 1 + 0.015 * std::pow(meanL - 50, 2) / std::sqrt(20 + std::pow(meanL - 50, 2));
    const double sc = 1 + 0.045 * meanCp;
    const double sh = 1 + 0.015 * meanCp * t;
    const double rt = -std::sin(radians(2 * dTheta)) * rc;
    return std::sqrt(std::pow(dL / sl, 2) + std::pow(dC / sc, 2) + std::pow(dH / sh, 2) +
                     rt * (dC / sc) * (dH / sh));
}

} // namespace tavrin::fixtures
