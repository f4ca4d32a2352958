#include "model/ExportPreset.h"
#include "model/ExportSettings.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

TEST(ExportPresetTest, BuiltInTableInPickerOrder) {
    const QList<ExportPreset> expected{
        {"shopee",
         "Shopee Video",
         {0.10, 0.22, 0.06},
         "Leaves room at the bottom for the product card and caption."},
        {"tiktok",
         "TikTok / TikTok Shop",
         {0.10, 0.24, 0.08},
         "Leaves room for the caption and the right-hand buttons."},
        {"lazada", "Lazada", {0.10, 0.20, 0.06}, "Leaves room at the bottom for the product card."},
        {"reels",
         "Facebook / Instagram Reels",
         {0.12, 0.24, 0.08},
         "Leaves room for the caption and the right-hand buttons."},
        {"custom", "Custom", {0.06, 0.10, 0.05}, "Portrait MP4 with modest margins."},
    };
    EXPECT_EQ(ExportPreset::all(), expected);
}

TEST(ExportPresetTest, LookupIsExactElseCustom) {
    const ExportPreset custom = ExportPreset::all().last();
    struct Case {
        const char* id;
        const char* expectedID;
    };
    const Case cases[] = {
        {"shopee", "shopee"}, {"tiktok", "tiktok"},  {"lazada", "lazada"},  {"reels", "reels"},
        {"custom", "custom"}, {"TikTok", "custom"},  {"tiktok ", "custom"}, {" reels", "custom"},
        {"", "custom"},       {"youtube", "custom"},
    };
    for (const Case& c : cases) {
        const ExportPreset preset = ExportPreset::presetForID(QString::fromLatin1(c.id));
        EXPECT_EQ(preset.id, c.expectedID) << '"' << c.id << '"';
    }
    EXPECT_EQ(ExportPreset::presetForID(QStringLiteral("Shopee")), custom);
    EXPECT_EQ(ExportPreset::presetForID(QStringLiteral("tiktok")).safeArea,
              (SafeArea{0.10, 0.24, 0.08}));

    ExportPreset renoted = ExportPreset::presetForID(QStringLiteral("reels"));
    renoted.note += QStringLiteral(" ");
    EXPECT_NE(renoted, ExportPreset::presetForID(QStringLiteral("reels")));
}

TEST(ExportPresetTest, ResolutionAndQualityReadOnlyTheirExactRawValues) {
    EXPECT_EQ(exportResolutionFromRaw(QStringLiteral("p720")), ExportResolution::p720);
    EXPECT_EQ(exportResolutionFromRaw(QStringLiteral("p1080")), ExportResolution::p1080);
    for (const char* raw : {"P720", "p720 ", "720", ""})
        EXPECT_FALSE(exportResolutionFromRaw(QString::fromLatin1(raw))) << raw;
    EXPECT_EQ(allExportResolutions(),
              (QList<ExportResolution>{ExportResolution::p1080, ExportResolution::p720}));

    EXPECT_EQ(exportQualityFromRaw(QStringLiteral("standard")), ExportQuality::standard);
    EXPECT_EQ(rawValue(ExportQuality::high), "high");
    for (const char* raw : {"High", "low", ""})
        EXPECT_FALSE(exportQualityFromRaw(QString::fromLatin1(raw))) << raw;
    EXPECT_EQ(allExportQualities(),
              (QList<ExportQuality>{ExportQuality::high, ExportQuality::standard}));
}

TEST(ExportPresetTest, SettingsThatDifferOnlyInTheSubtitleFileAreUnequal) {
    ExportSettings settings{
        "tiktok", ExportResolution::p720, ExportQuality::standard, "Demo", "/tmp/out", false};
    ExportSettings withSRT = settings;
    withSRT.exportSRT = true;
    EXPECT_NE(settings, withSRT);
    withSRT.exportSRT = false;
    EXPECT_EQ(settings, withSRT);
}

} // namespace
} // namespace tavrin
