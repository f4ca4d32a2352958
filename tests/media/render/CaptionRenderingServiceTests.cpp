/*
 * Checks captions in three steps: the image drawn for one text, the style worked out for
 * subtitles, and the list of placed and timed captions for a whole timeline. Sizes in a style are
 * fractions of the frame height, so the expected numbers follow from a frame of 540 by 960. Many
 * image tests compare against the same text in a plain style, which cancels out the font's own
 * measurements. The tests of whole timelines change a shared timeline and template first and then
 * render them.
 */
#include "media/render/CaptionRenderingService.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tavrin {
namespace {

using TextStyle = VideoTemplate::TextStyle;

constexpr double kFrameWidth = 540;
// Font sizes are a fraction of this height: the default 0.05 of plainStyle() makes 48 pixels.
constexpr double kFrameHeight = 960;

// White text without box, outline or shadow.
TextStyle plainStyle(double sizeFraction = 0.05) {
    // Outline width, box opacity and shadow keep their defaults, which draw nothing. The
    // comparisons below depend on that.
    TextStyle style;
    style.fontName = QStringLiteral("Inter-Bold");
    style.sizeFraction = sizeFraction;
    style.colorHex = QStringLiteral("#FFFFFF");
    return style;
}

// A missing image fails the test but does not stop it; the caller goes on with a null image.
QImage draw(const QString& text, const TextStyle& style, double maxWidth = kFrameWidth) {
    const std::optional<QImage> image =
        CaptionRenderingService::renderCaptionImage(text, style, maxWidth, kFrameHeight);
    EXPECT_TRUE(image.has_value()) << text.toStdString();
    return image.value_or(QImage());
}

// Alpha-weighted mean row of an image, or of the alpha one image adds over another.
double meanRow(const QImage& image, const QImage& minus = QImage()) {
    double weight = 0;
    double sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            double alpha = qAlpha(image.pixel(x, y));
            if (!minus.isNull())
                alpha = std::max(0.0, alpha - qAlpha(minus.pixel(x, y)));
            weight += alpha;
            sum += alpha * y;
        }
    }
    // -1 lies above every real row and so marks an image without any alpha.
    return weight > 0 ? sum / weight : -1;
}

// Compares all four components exactly, so blended pixels at the edges of letters do not count. An
// opaque colour is found only where it covers a whole pixel.
bool hasPixel(const QImage& image, QRgb colour) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == colour)
                return true;
        }
    }
    return false;
}

TEST(CaptionImageTest, IsPremultipliedAndTransparentAroundTheText) {
    const QImage image = draw(QStringLiteral("Hello"), plainStyle());
    EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_TRUE(hasPixel(image, qRgba(255, 255, 255, 255)));
    // One line of a 48-pixel font with a quarter of it as padding on each side.
    EXPECT_GT(image.height(), 48 * 1.5);
    EXPECT_LT(image.height(), 48 * 2);
}

TEST(CaptionImageTest, FontSizeNeverFallsBelowEightPixels) {
    const QImage tiny = draw(QStringLiteral("Hi"), plainStyle(0.001));
    // 0.001 of 960 is under one pixel and is raised to 8, the size that a fraction of 8 / 960 asks
    // for directly.
    EXPECT_EQ(tiny.size(), draw(QStringLiteral("Hi"), plainStyle(8 / kFrameHeight)).size());
    // A size that is not a number takes the same minimum, whereas an infinite one gives no image
    // at all.
    EXPECT_EQ(draw(QStringLiteral("Hi"), plainStyle(std::nan(""))).size(), tiny.size());
}

TEST(CaptionImageTest, LinesWrapAtWordsWithinTheMaximumWidth) {
    const QString text = QStringLiteral("a short caption that needs a few lines to fit");
    const QImage oneLine = draw(text, plainStyle(), 5000);
    const QImage wrapped = draw(text, plainStyle(), 300);
    EXPECT_LE(wrapped.width(), 300);
    // Padding is added once per image and not per line. Doubling the one-line height counts it
    // twice, so one share of 2 * 12 pixels comes off again, and one more pixel for rounding.
    EXPECT_GE(wrapped.height(), 2 * oneLine.height() - 2 * 0.25 * 48 - 1);
    // The wrap width never drops below 40 pixels, so the image outgrows a tiny limit.
    const QImage narrow = draw(QStringLiteral("ab ab ab"), plainStyle(), 10);
    EXPECT_GT(narrow.width(), 10);
    // Taller than a single line, so the text still wraps at that minimum width.
    EXPECT_GT(narrow.height(), oneLine.height());
}

TEST(CaptionImageTest, NoOutlineOrBoxWithoutWidthOrOpacity) {
    const QImage plain = draw(QStringLiteral("Same"), plainStyle());
    TextStyle zeroStroke = plainStyle();
    zeroStroke.strokeHex = QStringLiteral("#FF0000");
    // Only the colour is set, while the width stays zero. Comparing whole images also shows that
    // the padding has not grown.
    EXPECT_EQ(draw(QStringLiteral("Same"), zeroStroke), plain);
    TextStyle clearBox = plainStyle();
    clearBox.backgroundHex = QStringLiteral("#000000");
    EXPECT_EQ(draw(QStringLiteral("Same"), clearBox), plain);
}

TEST(CaptionImageTest, OutlineWidensThePaddingAndDrawsInItsColour) {
    TextStyle outlined = plainStyle();
    outlined.strokeHex = QStringLiteral("#FF0000");
    outlined.strokeFraction = 0.1;
    const QImage plain = draw(QStringLiteral("Edge"), plainStyle());
    const QImage image = draw(QStringLiteral("Edge"), outlined);
    // 0.25 x 48 + 4.8 on each side instead of 0.25 x 48.
    EXPECT_NEAR(image.width() - plain.width(), 2 * 4.8, 1.01);
    EXPECT_NEAR(image.height() - plain.height(), 2 * 4.8, 1.01);
    // Both colours must be found at full strength: the outline may not cover the letters it
    // surrounds.
    EXPECT_TRUE(hasPixel(image, qRgba(255, 0, 0, 255)));
    EXPECT_TRUE(hasPixel(image, qRgba(255, 255, 255, 255)));
}

TEST(CaptionImageTest, BoxFillsTheImageWithRoundedCorners) {
    TextStyle boxed = plainStyle();
    boxed.backgroundHex = QStringLiteral("#000000");
    boxed.backgroundOpacity = 0.55;
    const QImage image = draw(QStringLiteral("Boxed"), boxed);
    // 0.55 * 255 = 140.25, so 140. It is checked halfway along the top and left edges, away from
    // the rounded corners and inside the padding, where no letter reaches.
    const int boxAlpha = int(std::lround(0.55 * 255));
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0); // corner cut by the radius
    EXPECT_NEAR(qAlpha(image.pixel(image.width() / 2, 0)), boxAlpha, 1);
    EXPECT_NEAR(qAlpha(image.pixel(0, image.height() / 2)), boxAlpha, 1);
    // Box padding: 0.55 and 0.32 of the font size instead of 0.25.
    const QImage plain = draw(QStringLiteral("Boxed"), plainStyle());
    // The box adds 2 * 0.30 * 48 = 28.8 pixels across and 2 * 0.07 * 48 = 6.72 down.
    EXPECT_NEAR(image.width() - plain.width(), 2 * (0.55 - 0.25) * 48, 1.01);
    EXPECT_NEAR(image.height() - plain.height(), 2 * (0.32 - 0.25) * 48, 1.01);
}

TEST(CaptionImageTest, ShadowFallsBelowTheText) {
    TextStyle shadowed = plainStyle();
    shadowed.shadow = true;
    const QImage plain = draw(QStringLiteral("Shade"), plainStyle());
    const QImage image = draw(QStringLiteral("Shade"), shadowed);
    // The shadow gets no padding of its own. Equal sizes are also what the subtraction of one
    // image from the other needs.
    ASSERT_EQ(image.size(), plain.size());
    // Taking the plain image away leaves just the alpha that the shadow adds, and its centre must
    // lie more than one row below that of the letters.
    EXPECT_GT(meanRow(image, plain), meanRow(plain) + 1);
    EXPECT_TRUE(hasPixel(image, qRgba(255, 255, 255, 255)));
}

TEST(CaptionImageTest, UppercaseTurnsTheTextToCapitals) {
    TextStyle upper = plainStyle();
    upper.uppercase = true;
    // Capitals can make a text longer, as ß becomes SS, so the conversion has to work on the
    // string and come before the text is measured.
    EXPECT_EQ(draw(QStringLiteral("straße"), upper), draw(QStringLiteral("STRASSE"), plainStyle()));
}

TEST(CaptionImageTest, AHugeTextStopsAtTwiceTheFrameHeight) {
    const QString huge = QStringLiteral("word ").repeated(20000);
    const QImage image = draw(huge, plainStyle());
    // 100000 characters would need far more than 1920 pixels. The next check shows that the limit
    // is not the frame height itself.
    EXPECT_LE(image.height(), 2 * kFrameHeight);
    EXPECT_GT(image.height(), kFrameHeight);
    EXPECT_LE(image.width(), kFrameWidth);
}

TEST(CaptionImageTest, AnEndlessSizeGivesNoImage) {
    // Calls the service directly, because draw() treats a missing image as a failure.
    EXPECT_FALSE(CaptionRenderingService::renderCaptionImage(
                     QStringLiteral("x"), plainStyle(INFINITY), kFrameWidth, kFrameHeight)
                     .has_value());
}

TEST(SubtitleStyleTest, PresetsSizeScaleAndColourApplyInTurn) {
    TextStyle base = plainStyle(0.04);
    base.backgroundHex = QStringLiteral("#000000");
    base.backgroundOpacity = 0.55;
    base.strokeFraction = 0.05;
    base.uppercase = true;
    CaptionStyleSettings settings;

    settings.preset = CaptionPreset::bold;
    // Above the largest scale of 1.6, which is what counts: 0.04 * 1.12 * 1.6 = 0.07168.
    settings.sizeScale = 3.0;
    TextStyle bold = CaptionRenderingService::subtitleStyle(base, settings);
    EXPECT_EQ(bold.fontName, QStringLiteral("AvenirNext-Heavy"));
    EXPECT_DOUBLE_EQ(bold.sizeFraction, 0.04 * 1.12 * 1.6);
    // The base names no outline colour, so the preset supplies black, with a width of 0.14 in
    // place of the base's 0.05.
    EXPECT_EQ(bold.strokeHex, QStringLiteral("#000000"));
    EXPECT_DOUBLE_EQ(bold.strokeFraction, 0.14);
    // The box goes by losing its colour alone; its opacity stays as the base had it, as checked
    // below.
    EXPECT_FALSE(bold.backgroundHex.has_value());
    EXPECT_TRUE(bold.shadow);
    EXPECT_TRUE(bold.uppercase);
    EXPECT_DOUBLE_EQ(bold.backgroundOpacity, 0.55);
    base.strokeHex = QStringLiteral("#123456");
    base.strokeFraction = 0.2;
    bold = CaptionRenderingService::subtitleStyle(base, settings);
    // With an outline colour of its own and a width above 0.14, the base keeps both.
    EXPECT_EQ(bold.strokeHex, QStringLiteral("#123456"));
    EXPECT_DOUBLE_EQ(bold.strokeFraction, 0.2);

    settings.preset = CaptionPreset::minimal;
    // Below the smallest scale of 0.6, so the size becomes 0.04 * 0.88 * 0.6 = 0.02112.
    settings.sizeScale = 0.2;
    settings.colorHex = QStringLiteral("#FFCC00");
    const TextStyle minimal = CaptionRenderingService::subtitleStyle(base, settings);
    EXPECT_EQ(minimal.fontName, base.fontName);
    EXPECT_DOUBLE_EQ(minimal.sizeFraction, 0.04 * 0.88 * 0.6);
    // This preset removes the outline even though the base now has a colour and a width for it.
    EXPECT_FALSE(minimal.strokeHex.has_value());
    EXPECT_EQ(minimal.strokeFraction, 0);
    EXPECT_FALSE(minimal.backgroundHex.has_value());
    EXPECT_TRUE(minimal.shadow);
    EXPECT_EQ(minimal.colorHex, QStringLiteral("#FFCC00"));

    settings.preset = CaptionPreset::clean;
    settings.sizeScale = 1.0;
    // The settings object is reused, so the colour set for the previous preset has to go. With no
    // colour and a scale of 1 this preset must return the base unchanged.
    settings.colorHex.reset();
    EXPECT_EQ(CaptionRenderingService::subtitleStyle(base, settings), base);
}

class RenderCaptionsTest : public ::testing::Test {
protected:
    RenderCaptionsTest() {
        videoTemplate.captionStyle = plainStyle(0.04);
        videoTemplate.titleStyle = plainStyle(0.05);
        videoTemplate.titlePosition = CaptionPosition::top;
    }

    // The reference points into the list and holds only until the next add(), which may move the
    // elements. Without a position the caption takes the one its kind has in the template.
    CaptionSegment& add(CaptionKind kind, const QString& text, double start, double end,
                        std::optional<CaptionPosition> position = std::nullopt) {
        CaptionSegment caption;
        caption.kind = kind;
        caption.text = text;
        caption.start = start;
        caption.end = end;
        caption.position = position;
        timeline.captions.append(caption);
        return timeline.captions.last();
    }

    // Changes neither timeline nor template, so a test can render repeatedly and compare the
    // results. The side margins leave 0.9 * 540 = 486 pixels for the text.
    QList<RenderedCaption> render(double duration = 20) const {
        // Safe area: 10 % at the top, 20 % at the bottom, 5 % at each side.
        return CaptionRenderingService::renderCaptions(timeline, videoTemplate,
                                                       QSizeF(kFrameWidth, kFrameHeight),
                                                       SafeArea{0.1, 0.2, 0.05}, duration);
    }

    EditingTimeline timeline;
    // Shows no end card until a test sets its text and duration.
    VideoTemplate videoTemplate = VideoTemplate::cleanReview();
};

TEST_F(RenderCaptionsTest, CaptionsStandInTheirBandsCentredAcross) {
    add(CaptionKind::subtitle, QStringLiteral("bottom"), 0, 1);
    add(CaptionKind::subtitle, QStringLiteral("top"), 0, 1, CaptionPosition::top);
    add(CaptionKind::subtitle, QStringLiteral("middle"), 0, 1, CaptionPosition::middle);
    add(CaptionKind::overlay, QStringLiteral("title"), 0, 1);
    const QList<RenderedCaption> captions = render();
    ASSERT_EQ(captions.size(), 4);
    // 0.1 * 960 = 96, and 960 - 0.2 * 960 = 768 for the line below.
    const double topLine = 96;
    const double bottomLine = 768;
    for (const RenderedCaption& caption : captions) {
        // Frame and image agree in size, so a caption is placed without scaling.
        EXPECT_EQ(caption.frame.size(), caption.image.size());
        EXPECT_EQ(caption.frame.x(), int(std::round((kFrameWidth - caption.image.width()) / 2)));
    }
    EXPECT_EQ(captions[0].frame.y(), int(bottomLine) - captions[0].image.height());
    EXPECT_EQ(captions[1].frame.y(), int(topLine));
    // Centred between the two safe lines, at row 432, and not in the whole frame, where it would
    // be 480.
    EXPECT_EQ(captions[2].frame.y(),
              int(std::round((topLine + bottomLine - captions[2].image.height()) / 2)));
    EXPECT_EQ(captions[3].frame.y(), int(topLine)); // an overlay takes the title position
    EXPECT_EQ(captions[0].id, timeline.captions[0].id);
}

TEST_F(RenderCaptionsTest, ATallImageStaysInsideTheFrameTopAndAWideOneOverhangsBothSides) {
    add(CaptionKind::subtitle, QStringLiteral("many words ").repeated(400), 0, 1);
    videoTemplate.titleStyle = plainStyle(0.5);
    add(CaptionKind::overlay, QStringLiteral("W"), 0, 1);
    const QList<RenderedCaption> captions = render();
    ASSERT_EQ(captions.size(), 2);
    EXPECT_GT(captions[0].image.height(), 768);
    // Standing on row 768, an image taller than that would begin above the frame, so its top is
    // held at 0 and it runs past the lower safe line instead.
    EXPECT_EQ(captions[0].frame.y(), 0);
    EXPECT_GT(captions[1].image.width(), kFrameWidth);
    // Across there is no such limit: (540 - width) / 2 goes negative and the overhang is shared by
    // both sides.
    EXPECT_LT(captions[1].frame.x(), 0);
}

TEST_F(RenderCaptionsTest, EndCardClosesAVideoLongerThanTheCard) {
    videoTemplate.endCardText = QStringLiteral("Link in bio");
    videoTemplate.endCardDuration = 3;
    EXPECT_TRUE(render(2).isEmpty());
    // A video exactly as long as the card gets none; it must be longer.
    EXPECT_TRUE(render(3).isEmpty());

    const QList<RenderedCaption> first = render(20);
    ASSERT_EQ(first.size(), 1);
    EXPECT_DOUBLE_EQ(first[0].start, 17);
    EXPECT_DOUBLE_EQ(first[0].end, 20);
    // The end card stands in the middle band whatever the title position is. Its sum is made of
    // whole numbers, so dividing by 2.0 keeps the half pixel for the rounding.
    EXPECT_EQ(first[0].frame.y(), int(std::round((96 + 768 - first[0].image.height()) / 2.0)));
    EXPECT_EQ(first[0].image, *CaptionRenderingService::renderCaptionImage(
                                  videoTemplate.endCardText, videoTemplate.titleStyle,
                                  kFrameWidth * 0.9, kFrameHeight));
    // The end card gets a new id at each render, so it cannot be matched between two results by
    // id. Captions from the timeline keep theirs.
    EXPECT_NE(render(20)[0].id, first[0].id);
}

TEST_F(RenderCaptionsTest, ShownRangesAreClippedToTheVideo) {
    add(CaptionKind::subtitle, QStringLiteral("early"), -1, 0.5);
    add(CaptionKind::subtitle, QStringLiteral("brief"), 10, 10.04);
    add(CaptionKind::subtitle, QStringLiteral("late"), 21, 25);
    add(CaptionKind::subtitle, QStringLiteral("long"), 19, 25);
    const QList<RenderedCaption> captions = render(20);
    // Two remain: 0.04 s is too short to be shown, and the one from 21 s starts after the video
    // has ended. The others are cut to 0 and to 20 s.
    ASSERT_EQ(captions.size(), 2);
    EXPECT_DOUBLE_EQ(captions[0].start, 0);
    EXPECT_DOUBLE_EQ(captions[0].end, 0.5);
    EXPECT_DOUBLE_EQ(captions[1].start, 19);
    EXPECT_DOUBLE_EQ(captions[1].end, 20);
}

TEST_F(RenderCaptionsTest, TextIsTrimmedAndBlankCaptionsAreSkipped) {
    add(CaptionKind::subtitle, QStringLiteral(" \n\t \n"), 0, 1);
    add(CaptionKind::overlay, QStringLiteral("  word \n"), 0, 1);
    const QList<RenderedCaption> captions = render();
    ASSERT_EQ(captions.size(), 1);
    // Equal to the bare word drawn within the safe width, so the spaces and the line break have
    // added neither width nor a line.
    EXPECT_EQ(captions[0].image,
              draw(QStringLiteral("word"), videoTemplate.titleStyle, kFrameWidth * 0.9));
}

TEST_F(RenderCaptionsTest, HiddenSubtitlesKeepOverlaysAndTheEndCard) {
    add(CaptionKind::subtitle, QStringLiteral("spoken"), 0, 1);
    add(CaptionKind::overlay, QStringLiteral("title"), 0, 1);
    videoTemplate.endCardText = QStringLiteral("Shop now");
    videoTemplate.endCardDuration = 2;
    timeline.captionStyle.isVisible = false;
    const QList<RenderedCaption> captions = render();
    ASSERT_EQ(captions.size(), 2);
    // The subtitle is gone, so the overlay, second in the timeline, comes first. The end card
    // follows, from 20 - 2 = 18 s.
    EXPECT_EQ(captions[0].id, timeline.captions[1].id);
    EXPECT_DOUBLE_EQ(captions[1].start, 18);
}

TEST_F(RenderCaptionsTest, SizeScaleIsClampedAndTheColourOverrideSparesOverlays) {
    add(CaptionKind::subtitle, QStringLiteral("Scaled"), 0, 1);
    add(CaptionKind::overlay, QStringLiteral("Scaled"), 0, 1);
    // Sets the scale before each render and returns a single image, so the order in which a
    // comparison evaluates its two calls does not matter.
    const auto subtitleAt = [&](double scale) {
        timeline.captionStyle.sizeScale = scale;
        return render()[0].image;
    };
    EXPECT_EQ(subtitleAt(0.2), subtitleAt(0.6));
    EXPECT_EQ(subtitleAt(3.0), subtitleAt(1.6));
    // Two scales inside the limits must differ; otherwise the equalities above would hold even if
    // the scale were ignored.
    EXPECT_NE(subtitleAt(1.0), subtitleAt(1.6));

    timeline.captionStyle.colorHex = QStringLiteral("#FF0000");
    const QList<RenderedCaption> captions = render();
    EXPECT_TRUE(hasPixel(captions[0].image, qRgba(255, 0, 0, 255)));
    // The override belongs to the subtitle settings, so the overlay keeps the white of the title
    // style.
    EXPECT_FALSE(hasPixel(captions[1].image, qRgba(255, 0, 0, 255)));
    EXPECT_TRUE(hasPixel(captions[1].image, qRgba(255, 255, 255, 255)));
}

} // namespace
} // namespace tavrin
