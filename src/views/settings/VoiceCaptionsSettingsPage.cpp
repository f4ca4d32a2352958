#include "views/settings/VoiceCaptionsSettingsPage.h"

#include "ai/speech/SystemVoiceoverService.h"
#include "model/AudioMode.h"
#include "model/CaptionPosition.h"
#include "model/CaptionPreset.h"
#include "model/PreferenceKey.h"
#include "model/PreferenceStore.h"
#include "model/Preferences.h"
#include "views/settings/PreferenceBinding.h"
#include "views/settings/SegmentedPicker.h"
#include "views/settings/SettingsPageLayout.h"
#include "views/shared/PickerOptions.h"
#include "views/shared/TypeScale.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace tavrin {
namespace {

constexpr int kVoicePickerWidth = 150;
constexpr int kAudioModeWidth = 120;
constexpr int kCaptionPresetWidth = 120;
constexpr int kSizeSliderWidth = 150;
constexpr int kPlacementWidth = 190;
constexpr double kSmallestSizeScale = 0.6;
constexpr double kLargestSizeScale = 1.6;
constexpr double kDefaultSizeScale = 1.0;
// Keeps a scale such as 1.15, which is 114.99999... times 100 in binary, at 115 %.
constexpr double kPercentRoundingSlack = 1e-9;

const QString kOpenAIVoiceSource = QStringLiteral("openai");
const QString kSystemVoiceSource = QStringLiteral("system");
const QString kDefaultLanguage = QStringLiteral("fil");
QString sizeSubtitle(double scale) {
    const int percent = int(std::trunc(scale * 100 + kPercentRoundingSlack));
    return QString::number(percent) + QStringLiteral("% of the template size.");
}

} // namespace

VoiceCaptionsSettingsPage::VoiceCaptionsSettingsPage(PreferenceStore& preferences,
                                                     AIProviderManager providers,
                                                     std::shared_ptr<SpeechEngine> speechEngine,
                                                     QWidget* parent)
    : QWidget(parent), preferences_(preferences), providers_(std::move(providers)),
      speechEngine_(std::move(speechEngine)) {
    QVBoxLayout* page = makePageStack(*this);
    page->addWidget(makeNote(
        QStringLiteral("Defaults for new projects. Each project can be changed in the Studio."),
        TypeScale::body));
    addVoiceSection(*page);
    addCaptionsSection(*page);
    resetVoiceWhenSourceChanges();
}

QList<VoiceOption> VoiceCaptionsSettingsPage::voiceOptions() const {
    const QString source =
        preferenceText(preferences_, PreferenceKey::voiceProvider, kOpenAIVoiceSource);
    const QString language =
        preferenceText(preferences_, PreferenceKey::voiceLanguage, kDefaultLanguage);
    if (source != kSystemVoiceSource)
        return providers_.makeVoiceLister(Preferences::speechModel(preferences_))->voices(language);
    if (!speechEngine_)
        return {};
    return SystemVoiceoverService(speechEngine_).voices(language);
}

void VoiceCaptionsSettingsPage::addVoiceSection(QVBoxLayout& page) {
    SettingsCard* card = addSection(page, QStringLiteral("Voice"));

    const QString providerTitle = QStringLiteral("Default voice provider");
    QComboBox* provider = makePicker(kVoicePickerWidth, providerTitle);
    addTaggedChoice(*provider, QStringLiteral("OpenAI voice"), kOpenAIVoiceSource);
    addTaggedChoice(*provider, QStringLiteral("System voice"), kSystemVoiceSource);
    bindTextPicker(*provider, preferences_, PreferenceKey::voiceProvider, kOpenAIVoiceSource);
    addRow(*card, new SettingsRow(QStringLiteral("waveform"), SystemColor::accent, providerTitle,
                                  QStringLiteral("OpenAI needs an API key and internet. The "
                                                 "system voice is free and works offline. Claude "
                                                 "does not generate speech."),
                                  provider));

    const QString languageTitle = QStringLiteral("Preferred language");
    QComboBox* language = makePicker(kVoicePickerWidth, languageTitle);
    for (const CodeLabel& pair : voiceLanguageTable())
        codeLabelPickerRow(*language, pair);
    bindTextPicker(*language, preferences_, PreferenceKey::voiceLanguage, kDefaultLanguage);
    addRow(*card, new SettingsRow(QStringLiteral("globe"), SystemColor::blue, languageTitle,
                                  QStringLiteral("Used for voiceover and as a hint for speech "
                                                 "recognition. Taglish pronunciation is not "
                                                 "guaranteed to sound natural."),
                                  language));

    const QString voiceTitle = QStringLiteral("Voice");
    QComboBox* voice = makePicker(kVoicePickerWidth, voiceTitle);
    SettingsRow* voiceRow =
        addRow(*card, new SettingsRow(QStringLiteral("person.wave.2"), SystemColor::purple,
                                      voiceTitle, QString(), voice));
    // The list follows the source, the language and the OpenAI voice model; the stored voice
    // id is kept even when the new list lacks it.
    followPreferences(
        voiceRow, preferences_,
        {PreferenceKey::voiceProvider, PreferenceKey::voiceLanguage, PreferenceKey::aiSpeechModel},
        [this, voice, voiceRow] {
            const QList<VoiceOption> voices = voiceOptions();
            const QSignalBlocker quiet(voice);
            voice->clear();
            addTaggedChoice(*voice, QStringLiteral("Default"), QString());
            for (const VoiceOption& option : voices)
                idNamePickerRow(*voice, option);
            fitPopupToChoices(*voice);
            selectPickerTag(*voice, preferenceText(preferences_, PreferenceKey::voiceID, {}));
            voiceRow->setSubtitle(
                voices.isEmpty() ? QStringLiteral("No matching voice installed on this computer.")
                                 : QStringLiteral("Preview voices in the Studio’s Voiceover tab."));
        });
    bindTextPicker(*voice, preferences_, PreferenceKey::voiceID, QString());

    const QString audioTitle = QStringLiteral("Original audio");
    SegmentedPicker* audio = makeSegmentedPicker(kAudioModeWidth, audioTitle);
    audio->addChoice(QStringLiteral("Keep"), rawValue(AudioMode::original));
    audio->addChoice(QStringLiteral("Mute"), rawValue(AudioMode::muted));
    bindTextPicker(*audio, preferences_, PreferenceKey::audioDefaultMode,
                   rawValue(AudioMode::original));
    addRow(*card, new SettingsRow(QStringLiteral("speaker.wave.2"), SystemColor::orange, audioTitle,
                                  QStringLiteral("What new projects do with the sound recorded in "
                                                 "your clips."),
                                  audio));
}

void VoiceCaptionsSettingsPage::addCaptionsSection(QVBoxLayout& page) {
    SettingsCard* card = addSection(page, QStringLiteral("Captions"));

    const QString presetTitle = QStringLiteral("Caption template");
    QComboBox* preset = makePicker(kCaptionPresetWidth, presetTitle);
    enumPickerOptions<CaptionPreset>(*preset);
    bindTextPicker(*preset, preferences_, PreferenceKey::captionPreset,
                   rawValue(CaptionPreset::clean));
    addRow(*card,
           new SettingsRow(QStringLiteral("captions.bubble"), SystemColor::accent, presetTitle,
                           QStringLiteral("Clean follows the editing template. Bold adds an "
                                          "outline. Minimal is smaller with no box."),
                           preset));

    const QString sizeTitle = QStringLiteral("Caption size");
    auto* size = new QSlider(Qt::Horizontal);
    size->setFixedWidth(kSizeSliderWidth);
    size->setAccessibleName(sizeTitle);
    bindSlider(*size, preferences_, PreferenceKey::captionSizeScale, kDefaultSizeScale,
               kSmallestSizeScale, kLargestSizeScale);
    SettingsRow* sizeRow =
        addRow(*card, new SettingsRow(QStringLiteral("textformat.size"), SystemColor::green,
                                      sizeTitle, QString(), size));
    followPreferences(sizeRow, preferences_, {PreferenceKey::captionSizeScale}, [this, sizeRow] {
        sizeRow->setSubtitle(sizeSubtitle(
            preferenceNumber(preferences_, PreferenceKey::captionSizeScale, kDefaultSizeScale)));
    });

    const QString placementTitle = QStringLiteral("Caption placement");
    SegmentedPicker* placement = makeSegmentedPicker(kPlacementWidth, placementTitle);
    for (const CaptionPosition position : allCaptionPositions())
        placement->addChoice(capitalizedLabel(rawValue(position)), rawValue(position));
    bindTextPicker(*placement, preferences_, PreferenceKey::captionPosition,
                   rawValue(CaptionPosition::bottom));
    addRow(*card, new SettingsRow(QStringLiteral("arrow.up.and.down.text.horizontal"),
                                  SystemColor::teal, placementTitle,
                                  QStringLiteral("Captions always stay inside the platform’s safe "
                                                 "area."),
                                  placement));
}

void VoiceCaptionsSettingsPage::resetVoiceWhenSourceChanges() {
    shownVoiceProvider_ =
        preferenceText(preferences_, PreferenceKey::voiceProvider, kOpenAIVoiceSource);
    connect(&preferences_, &PreferenceStore::changed, this, [this](const QString& key) {
        if (key != PreferenceKey::voiceProvider)
            return;
        const QString source =
            preferenceText(preferences_, PreferenceKey::voiceProvider, kOpenAIVoiceSource);
        if (source == shownVoiceProvider_)
            return;
        shownVoiceProvider_ = source;
        preferences_.setValue(PreferenceKey::voiceID, QString());
    });
}

} // namespace tavrin
