#include "views/shared/PickerOptions.h"

#include "model/CaptionPreset.h"
#include "model/ExportPreset.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

QStringList labels(const QComboBox& picker) {
    QStringList texts;
    for (int index = 0; index < picker.count(); ++index)
        texts.append(picker.itemText(index));
    return texts;
}

QVariantList tags(const QComboBox& picker) {
    QVariantList values;
    for (int index = 0; index < picker.count(); ++index)
        values.append(picker.itemData(index));
    return values;
}

TEST(PickerOptionsTests, SharedListsShowNamesAndStoreIDsInTableOrder) {
    QComboBox presets;
    presetPickerOptions(presets);
    EXPECT_EQ(labels(presets), (QStringList{"Shopee Video", "TikTok / TikTok Shop", "Lazada",
                                            "Facebook / Instagram Reels", "Custom"}));
    EXPECT_EQ(tags(presets), (QVariantList{"shopee", "tiktok", "lazada", "reels", "custom"}));

    VideoTemplate first = VideoTemplate::cleanReview();
    VideoTemplate second = first;
    second.id = QStringLiteral("bold-<b>");
    second.name = QStringLiteral("<b>Bold</b> & Loud");
    QComboBox templates;
    templatePickerOptions(templates, {second, first});
    EXPECT_EQ(labels(templates), (QStringList{second.name, first.name}));
    EXPECT_EQ(tags(templates), (QVariantList{second.id, first.id}));

    QComboBox languages;
    for (const CodeLabel& pair : voiceLanguageTable())
        codeLabelPickerRow(languages, pair);
    EXPECT_EQ(labels(languages), (QStringList{"Filipino / Tagalog", "English", "Taglish (mixed)"}));
    EXPECT_EQ(tags(languages), (QVariantList{"fil", "en", "taglish"}));

    QComboBox captionPresets;
    enumPickerOptions<CaptionPreset>(captionPresets);
    EXPECT_EQ(labels(captionPresets), (QStringList{"Clean", "Bold", "Minimal"}));
    EXPECT_EQ(tags(captionPresets), (QVariantList{"clean", "bold", "minimal"}));
}

TEST(PickerOptionsTests, CapitalizedLabelRaisesTheFirstLetterOfEachWord) {
    const std::pair<const char*, const char*> cases[] = {
        {"dark", "Dark"}, {"two words", "Two Words"}, {"", ""}, {"p1080", "P1080"}};
    for (const auto& [raw, label] : cases)
        EXPECT_EQ(capitalizedLabel(QString::fromLatin1(raw)), QString::fromLatin1(label)) << raw;
}

TEST(PickerOptionsTests, SelectionMatchesNumbersByValueAndTextExactly) {
    QComboBox seconds;
    for (const double value : {15.0, 30.0})
        addTaggedChoice(seconds, QString::number(value), value);
    selectPickerTag(seconds, 30);
    EXPECT_EQ(seconds.currentIndex(), 1);
    selectPickerTag(seconds, QStringLiteral("15"));
    EXPECT_EQ(seconds.currentIndex(), -1);
    selectPickerTag(seconds, 15.0f);
    EXPECT_EQ(seconds.currentIndex(), 0);

    QComboBox ids;
    addTaggedChoice(ids, QStringLiteral("Shopee"), QStringLiteral("shopee"));
    selectPickerTag(ids, QStringLiteral("Shopee"));
    EXPECT_EQ(ids.currentIndex(), -1);
}

} // namespace
} // namespace tavrin
