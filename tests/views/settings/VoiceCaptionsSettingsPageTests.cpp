#include "views/settings/VoiceCaptionsSettingsPage.h"

#include "ai/speech/OpenAIRealtimeVoiceoverService.h"
#include "ai/speech/OpenAIVoiceoverService.h"
#include "model/PreferenceKey.h"
#include "views/settings/SegmentedPicker.h"
#include "views/settings/support/SettingsRig.h"

#include <QAbstractButton>
#include <QSlider>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using testing::choose;
using testing::controlNamed;
using testing::pickerLabels;
using testing::rowSubtitle;

const QString kVoiceTitle = QStringLiteral("Voice");
const QString kSourceTitle = QStringLiteral("Default voice provider");
const QString kLanguageTitle = QStringLiteral("Preferred language");

class VoiceCaptionsSettingsPageTest : public ::testing::Test {
protected:
    VoiceCaptionsSettingsPageTest() {
        rig.speech->voices = {
            {"en-gb", "English (Great Britain)", "en-gb", SpeechEngine::VoiceQuality::standard},
            {"de", "German", "de", SpeechEngine::VoiceQuality::standard},
        };
        page = std::make_unique<VoiceCaptionsSettingsPage>(*rig.preferences, rig.providers,
                                                           rig.speech);
    }

    QComboBox* picker(const QString& title) { return controlNamed<QComboBox>(*page, title); }
    SegmentedPicker* segments(const QString& title) {
        return controlNamed<SegmentedPicker>(*page, title);
    }

    testing::SettingsRig rig;
    std::unique_ptr<VoiceCaptionsSettingsPage> page;
};

TEST_F(VoiceCaptionsSettingsPageTest, EachControlWritesItsKeyAtOnce) {
    rig.expectChoicesWrite(
        *page, {
                   {kSourceTitle, "System voice", PreferenceKey::voiceProvider, "system"},
                   {kVoiceTitle, "English (Great Britain)", PreferenceKey::voiceID, "en-gb"},
                   {kVoiceTitle, "Default", PreferenceKey::voiceID, ""},
                   {kSourceTitle, "OpenAI voice", PreferenceKey::voiceProvider, "openai"},
                   {kLanguageTitle, "English", PreferenceKey::voiceLanguage, "en"},
                   {kLanguageTitle, "Taglish (mixed)", PreferenceKey::voiceLanguage, "taglish"},
                   {kLanguageTitle, "Filipino / Tagalog", PreferenceKey::voiceLanguage, "fil"},
                   {"Caption template", "Bold", PreferenceKey::captionPreset, "bold"},
                   {"Caption template", "Minimal", PreferenceKey::captionPreset, "minimal"},
                   {"Original audio", "Mute", PreferenceKey::audioDefaultMode, "muted"},
                   {"Original audio", "Keep", PreferenceKey::audioDefaultMode, "original"},
                   {"Caption placement", "Top", PreferenceKey::captionPosition, "top"},
                   {"Caption placement", "Middle", PreferenceKey::captionPosition, "middle"},
                   {"Caption placement", "Bottom", PreferenceKey::captionPosition, "bottom"},
               });
}

TEST_F(VoiceCaptionsSettingsPageTest, ChoicesAreTheFixedListsInOrder) {
    EXPECT_EQ(pickerLabels(*picker(kSourceTitle)), (QStringList{"OpenAI voice", "System voice"}));
    EXPECT_EQ(pickerLabels(*picker(kLanguageTitle)),
              (QStringList{"Filipino / Tagalog", "English", "Taglish (mixed)"}));
    EXPECT_EQ(pickerLabels(*picker("Caption template")), (QStringList{"Clean", "Bold", "Minimal"}));
    SegmentedPicker* audio = segments("Original audio");
    ASSERT_EQ(audio->count(), 2);
    EXPECT_EQ(audio->tag(0), QStringLiteral("original"));
    EXPECT_EQ(audio->tag(1), QStringLiteral("muted"));
    EXPECT_EQ(audio->currentTag(), QStringLiteral("original"));
    EXPECT_EQ(segments("Caption placement")->currentTag(), QStringLiteral("bottom"));

    const auto withDefault = [](const QList<VoiceOption>& voices) {
        QStringList names{"Default"};
        for (const VoiceOption& voice : voices)
            names.append(voice.name);
        return names;
    };
    EXPECT_EQ(pickerLabels(*picker(kVoiceTitle)), withDefault(realtimeVoices()));
    EXPECT_EQ(rowSubtitle(picker(kVoiceTitle)),
              QStringLiteral("Preview voices in the Studio’s Voiceover tab."));

    // The voices follow the voiceover model the user stored.
    rig.preferences->setValue(PreferenceKey::aiSpeechModel, QStringLiteral("tts-1"));
    EXPECT_EQ(pickerLabels(*picker(kVoiceTitle)), withDefault(openAIVoices()));
}

TEST_F(VoiceCaptionsSettingsPageTest, ChangingTheSourceReturnsTheVoiceToTheDefault) {
    rig.preferences->setValue(PreferenceKey::voiceID, QStringLiteral("coral"));
    EXPECT_EQ(picker(kVoiceTitle)->currentData(), QStringLiteral("coral"));

    choose(*picker(kSourceTitle), QStringLiteral("OpenAI voice"));
    EXPECT_EQ(rig.stored(PreferenceKey::voiceID), QStringLiteral("coral"));

    choose(*picker(kSourceTitle), QStringLiteral("System voice"));
    EXPECT_EQ(rig.stored(PreferenceKey::voiceID), QString());
    EXPECT_EQ(picker(kVoiceTitle)->currentText(), QStringLiteral("Default"));
}

TEST_F(VoiceCaptionsSettingsPageTest, WithoutAMatchingSystemVoiceOnlyDefaultIsOffered) {
    rig.speech->voices = {{"de", "German", "de", SpeechEngine::VoiceQuality::standard}};
    choose(*picker(kSourceTitle), QStringLiteral("System voice"));
    EXPECT_EQ(pickerLabels(*picker(kVoiceTitle)), QStringList{"Default"});
    EXPECT_EQ(rowSubtitle(picker(kVoiceTitle)),
              QStringLiteral("No matching voice installed on this computer."));
}

TEST_F(VoiceCaptionsSettingsPageTest, ChangingTheLanguageKeepsTheStoredVoice) {
    choose(*picker(kSourceTitle), QStringLiteral("System voice"));
    choose(*picker(kLanguageTitle), QStringLiteral("English"));
    choose(*picker(kVoiceTitle), QStringLiteral("English (Great Britain)"));
    rig.speech->voices.removeFirst();

    choose(*picker(kLanguageTitle), QStringLiteral("Filipino / Tagalog"));

    EXPECT_EQ(rig.stored(PreferenceKey::voiceID), QStringLiteral("en-gb"));
    EXPECT_EQ(pickerLabels(*picker(kVoiceTitle)), QStringList{"Default"});
    EXPECT_EQ(picker(kVoiceTitle)->currentIndex(), -1);
}

TEST_F(VoiceCaptionsSettingsPageTest, SizeSliderStoresTheScaleAndShowsItAsAPercentage) {
    auto* slider = controlNamed<QSlider>(*page, QStringLiteral("Caption size"));
    EXPECT_EQ(rowSubtitle(slider), QStringLiteral("100% of the template size."));
    struct Case {
        double scale;
        const char* subtitle;
    };
    for (const Case& c :
         {Case{0.6, "60% of the template size."}, Case{1.6, "160% of the template size."},
          Case{1.25, "125% of the template size."}, Case{1.15, "115% of the template size."}}) {
        rig.preferences->setValue(PreferenceKey::captionSizeScale, c.scale);
        EXPECT_EQ(rowSubtitle(slider), QString::fromUtf8(c.subtitle));
    }
    // The slider's ends are the ends of the scale; each move is stored and shown at once.
    slider->setValue(slider->minimum());
    EXPECT_DOUBLE_EQ(rig.preferences->real(PreferenceKey::captionSizeScale), 0.6);
    EXPECT_EQ(rowSubtitle(slider), QStringLiteral("60% of the template size."));
    slider->setValue(slider->maximum());
    EXPECT_DOUBLE_EQ(rig.preferences->real(PreferenceKey::captionSizeScale), 1.6);
    EXPECT_EQ(rowSubtitle(slider), QStringLiteral("160% of the template size."));
}

} // namespace
} // namespace tavrin
