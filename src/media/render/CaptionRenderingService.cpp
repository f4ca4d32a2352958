/*
 * Draws the timeline's captions and the template's end card as images with a place and a time on
 * the output frame. renderCaptions clips each caption to the video, picks its style and position,
 * and has renderCaptionImage draw it. That function has layOutLines turn the text into one glyph
 * outline, sizes the image from the measured lines, then paints box, stroke, shadow and fill from
 * the same outline, so these cannot drift apart. The bundled fonts are registered before the
 * style's font is looked up. Text that yields no image is left out without an error.
 */
#include "media/render/CaptionRenderingService.h"

#include "media/render/HexColor.h"
#include "resources/TemplateFonts.h"

#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tavrin {

namespace {

// This floor and kMinimumWrapWidth are in pixels. The padding, corner and shadow lengths are
// multiples of the font size, so they grow with the text: at 40 pixels a box pads 0.55 * 40 = 22
// pixels on the left and on the right.
constexpr double kMinimumFontPixels = 8;
constexpr double kBoxPaddingX = 0.55;
constexpr double kBoxPaddingY = 0.32;
constexpr double kPlainPadding = 0.25;
constexpr double kMinimumWrapWidth = 40;
constexpr double kBoxCornerRadius = 0.35;
constexpr double kShadowOffset = 0.04;
constexpr double kShadowBlur = 0.16;
constexpr double kShadowAlpha = 0.7;
// A caption text can come from an AI reply of any length: its image stops growing here.
constexpr double kMaximumHeightInFrames = 2;

// A caption left with less time than this after clipping to the video is not drawn.
constexpr double kMinimumShownSeconds = 0.05;
constexpr double kMinimumSizeScale = 0.6;
constexpr double kMaximumSizeScale = 1.6;
constexpr double kBoldSizeFactor = 1.12;
constexpr double kBoldMinimumStroke = 0.14;
constexpr double kMinimalSizeFactor = 0.88;
const QString kBoldFontName = QStringLiteral("AvenirNext-Heavy");
const QString kBoldStrokeHex = QStringLiteral("#000000");

// Text laid out at 72 dots per inch, so that a point is a pixel and sizes stay fractional.
constexpr int kDotsPerMeterAt72DPI = 2835;

// Qt turns point sizes into pixels by the paint device's resolution, and 2835 dots per metre *
// 0.0254 gives 72 per inch. Without this the text would take the size of the default resolution.
void setPointIsPixel(QImage& image) {
    image.setDotsPerMeterX(kDotsPerMeterAt72DPI);
    image.setDotsPerMeterY(kDotsPerMeterAt72DPI);
}

// The caption's lines, centred within wrapWidth, and the size they take.
struct Lines {
    // Holds only the glyphs of the lines that were laid out, with each line centred in wrapWidth
    // rather than in width.
    QPainterPath outline; // every glyph, in layout coordinates
    double width = 0;
    double height = 0;
};

// Stacks lines from y = 0 until the text or heightLimit runs out, then collects their glyphs as
// vector paths. The line that crosses the limit is kept, so at least one line is laid out even
// when the limit is zero or negative.
Lines layOutLines(const QString& text, const QFont& font, double wrapWidth, double heightLimit) {
    QImage measuring(1, 1, QImage::Format_ARGB32_Premultiplied);
    setPointIsPixel(measuring);
    QString content = text;
    // QTextLayout breaks lines at LineSeparator, not at a newline character. The pair goes first,
    // because replacing its two characters one by one would give two breaks and an empty line.
    content.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    for (QChar lineBreak : {QChar(u'\n'), QChar(u'\r'), QChar(QChar::ParagraphSeparator)})
        content.replace(lineBreak, QChar::LineSeparator);

    QTextLayout layout(content, font, &measuring);
    QTextOption option(Qt::AlignHCenter);
    // A word wider than the whole line is broken inside, so it cannot push the text past
    // wrapWidth.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    Lines lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Leading and width have to be set before the height is read, since both feed into the
        // layout of the line.
        line.setLeadingIncluded(true);
        line.setLineWidth(wrapWidth);
        line.setPosition(QPointF(0, lines.height));
        lines.height += line.height();
        lines.width = std::max(lines.width, line.naturalTextWidth());
        // Stops the work on very long text early; renderCaptionImage cuts the image at the limit
        // anyway.
        if (lines.height >= heightLimit)
            break;
    }
    layout.endLayout();
    // A run holds glyphs of a single font, so text that needs fallback fonts comes as several
    // runs. Each glyph path is relative to its own origin and is moved to its place in the layout.
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont rawFont = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size(); ++i)
            lines.outline.addPath(rawFont.pathForGlyph(glyphs[i]).translated(positions[i]));
    }
    return lines;
}

// Three box blurs in a row come close to a Gaussian of the given radius.
void boxBlur(std::vector<float>& values, int width, int height, int radius) {
    std::vector<float> scratch(values.size());
    // Blurs along one direction: count values per line, step apart in memory, with lines lineStep
    // apart. The same code thus serves rows (step 1) and columns (step width).
    const auto pass = [&](int count, int lineCount, int step, int lineStep) {
        for (int line = 0; line < lineCount; ++line) {
            const int base = line * lineStep;
            for (int i = 0; i < count; ++i) {
                float sum = 0;
                for (int k = std::max(0, i - radius); k <= std::min(count - 1, i + radius); ++k)
                    sum += values[base + k * step];
                // The divisor is the full window even at the borders, so what lies outside counts
                // as empty. With radius 2 the first value sums three neighbours but divides by 5,
                // which lets the shadow fade towards the edge.
                scratch[base + i * step] = sum / float(2 * radius + 1);
            }
        }
        // The next pass reads what this one wrote, and the final result ends up in values.
        values.swap(scratch);
    };
    constexpr int kPasses = 3;
    for (int i = 0; i < kPasses; ++i) {
        pass(width, height, 1, width);
        pass(height, width, width, 1);
    }
}

// Black at the shadow alpha where the text would be filled, moved down and softened.
QImage shadowOf(const QPainterPath& text, QSize size, double fontPixels) {
    QImage mask(size, QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(0, kShadowOffset * fontPixels);
        painter.fillPath(text, QColor(0, 0, 0, 255));
    }
    // Floats keep the blur passes from rounding to whole levels each time. Rows are copied one by
    // one because a QImage may pad its scan lines.
    std::vector<float> alpha(size_t(size.width()) * size.height());
    for (int y = 0; y < size.height(); ++y) {
        const uchar* row = mask.constScanLine(y);
        for (int x = 0; x < size.width(); ++x)
            alpha[size_t(y) * size.width() + x] = row[x];
    }
    // The blur radius reads as a spread of about two standard deviations.
    const int radius = int(std::lround(kShadowBlur * fontPixels / 2));
    if (radius > 0)
        boxBlur(alpha, size.width(), size.height(), radius);
    // The new image is not cleared, as the loop below writes each pixel.
    QImage shadow(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const double value = alpha[size_t(y) * size.width() + x] * kShadowAlpha;
            // Black stays valid premultiplied colour at any alpha, because its channels are zero
            // anyway. A mask value of 200 becomes alpha 140.
            row[x] = qRgba(0, 0, 0, int(std::lround(std::clamp(value, 0.0, 255.0))));
        }
    }
    return shadow;
}

// Changes its own copy, so the template's style stays as it was. The text colour is left alone by
// each preset.
VideoTemplate::TextStyle withPreset(VideoTemplate::TextStyle style, CaptionPreset preset) {
    switch (preset) {
    case CaptionPreset::clean:
        break;
    case CaptionPreset::bold:
        style.fontName = kBoldFontName;
        style.sizeFraction *= kBoldSizeFactor;
        // The template's own stroke colour wins over black, and below a wider template stroke is
        // kept too.
        style.strokeHex = style.strokeHex.value_or(kBoldStrokeHex);
        style.strokeFraction = std::max(style.strokeFraction, kBoldMinimumStroke);
        style.backgroundHex.reset();
        style.shadow = true;
        break;
    case CaptionPreset::minimal:
        style.sizeFraction *= kMinimalSizeFactor;
        style.strokeHex.reset();
        style.strokeFraction = 0;
        style.backgroundHex.reset();
        style.shadow = true;
        break;
    }
    return style;
}

// NaN fails both comparisons and comes back unchanged; the font size it leads to is then replaced
// by the minimum in renderCaptionImage.
double clampedSizeScale(double scale) {
    if (scale < kMinimumSizeScale)
        return kMinimumSizeScale;
    if (scale > kMaximumSizeScale)
        return kMaximumSizeScale;
    return scale;
}

// The template's closing text over the video's last seconds, when it fits inside the video.
std::optional<CaptionSegment> endCard(const VideoTemplate& videoTemplate, double duration) {
    // The negated comparisons also turn away NaN. A 3 second card on a 10 second video runs from 7
    // to 10; on a 3 second video there is none.
    if (videoTemplate.endCardText.isEmpty() || !(videoTemplate.endCardDuration > 0) ||
        !(videoTemplate.endCardDuration < duration))
        return std::nullopt;
    CaptionSegment card; // a fresh id at every rendering
    // As an overlay the card takes the title style and shows even when subtitles are hidden.
    card.kind = CaptionKind::overlay;
    card.text = videoTemplate.endCardText;
    card.start = duration - videoTemplate.endCardDuration;
    card.end = duration;
    card.position = CaptionPosition::middle;
    return card;
}

// Where an image of that height stands in its band: under the top line, centred between
// the lines, or on the bottom line.
double bandTop(CaptionPosition position, double topLine, double bottomLine, int height) {
    // With lines at 100 and 900 and a height of 200, the tops are 100, 400 and 700. An image
    // taller than the band can get a negative top, which renderCaptions raises to 0.
    switch (position) {
    case CaptionPosition::top:
        return topLine;
    case CaptionPosition::middle:
        return (topLine + bottomLine - height) / 2;
    case CaptionPosition::bottom:
        break;
    }
    return bottomLine - height;
}

} // namespace

std::optional<QImage>
CaptionRenderingService::renderCaptionImage(const QString& text,
                                            const VideoTemplate::TextStyle& style, double maxWidth,
                                            double frameHeight) {
    registerBundledFonts();
    const QString shown = style.uppercase ? text.toUpper() : text;
    double fontPixels = frameHeight * style.sizeFraction;
    // Written as a negation so that NaN takes the minimum as well; infinity passes and is refused
    // next.
    if (!(fontPixels >= kMinimumFontPixels))
        fontPixels = kMinimumFontPixels;
    if (!std::isfinite(fontPixels))
        return std::nullopt;
    QFont font = fontForTemplateFontName(style.fontName);
    font.setPointSizeF(fontPixels);
    font.setHintingPreference(QFont::PreferNoHinting);

    const double strokeWidth = style.strokeHex ? style.strokeFraction * fontPixels : 0;
    const bool boxed = style.backgroundHex && style.backgroundOpacity > 0;
    // Without a box the padding makes room for the stroke, which would otherwise be cut at the
    // image edge.
    const double padX =
        boxed ? kBoxPaddingX * fontPixels : kPlainPadding * fontPixels + strokeWidth;
    const double padY =
        boxed ? kBoxPaddingY * fontPixels : kPlainPadding * fontPixels + strokeWidth;
    // The lower bound wins over maxWidth, so in a very narrow space the image can be wider than
    // asked.
    const double wrapWidth = std::max(maxWidth - 2 * padX, kMinimumWrapWidth);
    const double heightLimit = kMaximumHeightInFrames * frameHeight;

    const Lines lines = layOutLines(shown, font, wrapWidth, heightLimit - 2 * padY);
    // The image shrinks to the widest line. With 300 pixels of text, a wrap width of 756 and
    // padding of 22, it is 344 wide; the line starts at 228 in the layout and is shifted by 22 +
    // (300 - 756) / 2 = -206, back to 22.
    const double width = std::ceil(lines.width + 2 * padX);
    const double height = std::min(std::ceil(lines.height + 2 * padY), std::floor(heightLimit));
    // Checked before the conversion to int, which is undefined for NaN and for values out of
    // range.
    if (!(width >= 1 && height >= 1 && std::isfinite(width) && std::isfinite(height)))
        return std::nullopt;
    QImage image(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return std::nullopt;
    // A new QImage holds undefined pixels, and the painting below covers only part of them.
    image.fill(Qt::transparent);
    setPointIsPixel(image);

    // Lines were centred within the wrap width; centre that width on the text rectangle.
    const QPainterPath glyphs =
        lines.outline.translated(padX + ((width - 2 * padX) - wrapWidth) / 2, padY);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (boxed) {
        const double radius = std::min(height * 0.5, kBoxCornerRadius * fontPixels);
        painter.setPen(Qt::NoPen);
        painter.setBrush(hexColor(*style.backgroundHex, style.backgroundOpacity));
        painter.drawRoundedRect(QRectF(0, 0, width, height), radius, radius);
    }
    // The stroke is centred on the outline, and the fill painted last covers its inner half.
    if (style.strokeHex && strokeWidth > 0) {
        painter.strokePath(glyphs, QPen(hexColor(*style.strokeHex, 1), strokeWidth, Qt::SolidLine,
                                        Qt::RoundCap, Qt::RoundJoin));
    }
    if (style.shadow)
        painter.drawImage(0, 0, shadowOf(glyphs, image.size(), fontPixels));
    painter.fillPath(glyphs, hexColor(style.colorHex, 1));
    // The painter has to release the image before it is handed out.
    painter.end();
    return image;
}

VideoTemplate::TextStyle
CaptionRenderingService::subtitleStyle(const VideoTemplate::TextStyle& templateStyle,
                                       const CaptionStyleSettings& settings) {
    // The size scale multiplies the preset's factor: a fraction of 0.05 with the bold preset and
    // scale 1.5 gives 0.05 * 1.12 * 1.5 = 0.084.
    VideoTemplate::TextStyle style = withPreset(templateStyle, settings.preset);
    style.sizeFraction *= clampedSizeScale(settings.sizeScale);
    if (settings.colorHex)
        style.colorHex = *settings.colorHex;
    return style;
}

QList<RenderedCaption> CaptionRenderingService::renderCaptions(const EditingTimeline& timeline,
                                                               const VideoTemplate& videoTemplate,
                                                               QSizeF frameSize,
                                                               const SafeArea& safeArea,
                                                               double duration) {
    // A copy, so that the end card can be added without touching the timeline. It comes last, and
    // therefore over the other captions where a renderer draws them in order.
    QList<CaptionSegment> captions = timeline.captions;
    if (const std::optional<CaptionSegment> card = endCard(videoTemplate, duration))
        captions.append(*card);
    const double frameWidth = frameSize.width();
    const double frameHeight = frameSize.height();
    const double maxWidth = (1 - 2 * safeArea.side) * frameWidth;
    const double topLine = safeArea.top * frameHeight;
    const double bottomLine = (1 - safeArea.bottom) * frameHeight;
    const VideoTemplate::TextStyle subtitles =
        subtitleStyle(videoTemplate.captionStyle, timeline.captionStyle);

    QList<RenderedCaption> rendered;
    for (const CaptionSegment& caption : captions) {
        const QString text = caption.text.trimmed();
        if (text.isEmpty())
            continue;
        // In a 10 second video a caption from 9.98 to 12 keeps 0.02 seconds and is skipped.
        const double start = std::max(caption.start, 0.0);
        const double end = std::min(duration, caption.end);
        if (!(end - start >= kMinimumShownSeconds))
            continue;
        // Overlays ignore the subtitle visibility, preset, size scale and colour.
        const bool overlay = caption.kind == CaptionKind::overlay;
        if (!overlay && !timeline.captionStyle.isVisible)
            continue;
        const std::optional<QImage> image = renderCaptionImage(
            text, overlay ? videoTemplate.titleStyle : subtitles, maxWidth, frameHeight);
        if (!image)
            continue;
        const CaptionPosition position = caption.position.value_or(
            overlay ? videoTemplate.titlePosition : timeline.captionStyle.position);
        const double x = (frameWidth - image->width()) / 2;
        // An image too tall for its band starts at the frame's top edge at the highest, so its
        // first lines stay in view.
        const double y = std::max(bandTop(position, topLine, bottomLine, image->height()), 0.0);
        const QRect frame(int(std::round(x)), int(std::round(y)), image->width(), image->height());
        rendered.append({caption.id, *image, frame, start, end});
    }
    return rendered;
}

} // namespace tavrin
