#include "views/studio/VoiceoverTab.h"

#include "model/AudioMode.h"
#include "studio/SelectedConcept.h"
#include "studio/StudioViewModel.h"
#include "views/shared/ElidingPicker.h"
#include "views/shared/FocusOrder.h"
#include "views/shared/HiddenTitle.h"
#include "views/shared/PickerOptions.h"
#include "views/shared/SectionLabel.h"
#include "views/shared/SettingsCard.h"
#include "views/shared/SmallButton.h"
#include "views/shared/Spacing.h"
#include "views/shared/SymbolIcon.h"
#include "views/shared/SymbolLabel.h"
#include "views/shared/SystemFont.h"
#include "views/shared/ToneLabel.h"
#include "views/shared/TypeScale.h"
#include "views/studio/ScriptEditor.h"
#include "views/studio/TabControls.h"
#include "views/studio/VolumeRow.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

namespace tavrin {

namespace {
// The video may run this much shorter than the spoken script before the estimate warns.
constexpr double kEstimateSlackSeconds = 1;

const QString kSystemSource = QStringLiteral("system");

struct AudioModeChoice {
    AudioMode mode;
    QString label;
};

const QList<AudioModeChoice>& audioModeChoices() {
    static const QList<AudioModeChoice> choices{
        {AudioMode::original, QStringLiteral("Keep original audio")},
        {AudioMode::muted, QStringLiteral("Mute original audio")},
        {AudioMode::voiceover, QStringLiteral("AI voiceover only")},
        {AudioMode::voiceoverWithOriginal, QStringLiteral("Voiceover over original audio")},
    };
    return choices;
}

const QList<CodeLabel>& voiceSources() {
    static const QList<CodeLabel> sources{
        {QStringLiteral("openai"), QStringLiteral("OpenAI voice (internet)")},
        {kSystemSource, QStringLiteral("System voice (offline)")},
    };
    return sources;
}

QString voiceChoiceLabel(const VoiceOption& voice) {
    return voice.name + QStringLiteral(" — ") + voice.detail;
}

std::optional<QString> selectedConceptScript(const StudioProject& project) {
    const std::optional<VideoConcept> chosen = selectedConcept(project);
    return chosen ? std::optional(chosen->script) : std::nullopt;
}

QString tagOf(const QComboBox& picker, int index) {
    return picker.itemData(index).toString();
}
} // namespace

VoiceoverTab::VoiceoverTab(StudioViewModel& studio, QWidget* parent)
    : QWidget(parent), studio_(studio) {
    QVBoxLayout* column = makeTabColumn(*this);
    column->addWidget(new SectionLabel(QStringLiteral("Audio")));
    column->addWidget(makeAudioCard());
    column->addWidget(new SectionLabel(QStringLiteral("Script")));
    column->addWidget(makeScriptCard());
    column->addWidget(new SectionLabel(QStringLiteral("Voice")));
    column->addWidget(makeVoiceCard());
    column->addWidget(makeStatusCard());
    column->addStretch(1);
    connectControls();
    applySymbols();
    refresh();
}

QPlainTextEdit* VoiceoverTab::scriptEditor() const {
    return script_->editor();
}

QWidget* VoiceoverTab::makeAudioCard() {
    SettingsCard* card = makeSpacedCard(Spacing::regular, TypeScale::body);
    audioMode_ = new QComboBox;
    audioMode_->setAccessibleName(QStringLiteral("Audio"));
    audioMode_->setFont(systemFont(TypeScale::body));
    for (const AudioModeChoice& choice : audioModeChoices())
        addTaggedChoice(*audioMode_, choice.label, rawValue(choice.mode));
    letPickerShrink(*audioMode_);
    fitPopupToChoices(*audioMode_);
    card->addWidget(audioMode_);
    addHiddenTitle(*audioMode_, audioMode_->accessibleName());
    originalVolume_ = new VolumeRow(QStringLiteral("Original"));
    card->addWidget(originalVolume_);
    voiceoverVolume_ = new VolumeRow(QStringLiteral("Voiceover"));
    card->addWidget(voiceoverVolume_);
    noVoiceover_ = makeSymbolNote(QStringLiteral("info.circle"),
                                  QStringLiteral("No voiceover yet. Create one below."),
                                  SystemColor::secondary);
    card->addWidget(noVoiceover_);
    return card;
}

QWidget* VoiceoverTab::makeScriptCard() {
    SettingsCard* card = makeSpacedCard(Spacing::compact, TypeScale::body);
    script_ = new ScriptEditor;
    card->addWidget(script_);
    estimate_ = makeWrappingNote(QString(), TypeScale::note, SystemColor::secondary);
    card->addWidget(estimate_);
    useConceptScript_ = new SmallButton(QStringLiteral("Use Concept Script"));
    card->contentLayout()->addWidget(useConceptScript_, 0, Qt::AlignLeft);
    return card;
}

QWidget* VoiceoverTab::makeVoiceCard() {
    SettingsCard* card = makeSpacedCard(Spacing::regular, TypeScale::body);
    source_ = new QComboBox;
    for (const CodeLabel& source : voiceSources())
        codeLabelPickerRow(*source_, source);
    QWidget* source = makeTitledPicker(QStringLiteral("Source"), source_, TypeScale::body);
    card->addWidget(source);
    language_ = new QComboBox;
    for (const CodeLabel& language : voiceLanguageTable())
        codeLabelPickerRow(*language_, language);
    QWidget* language = makeTitledPicker(QStringLiteral("Language"), language_, TypeScale::body);
    card->addWidget(language);
    // A voice's label with its details is longer than the card is wide.
    voice_ = new ElidingPicker;
    QWidget* voice = makeTitledPicker(QStringLiteral("Voice"), voice_, TypeScale::body);
    card->addWidget(voice);
    alignPickerTitles({source, language, voice});
    voiceFallback_ = makeWrappingNote(QString(), TypeScale::note, SystemColor::orange);
    card->addWidget(voiceFallback_);
    noVoices_ = makeWrappingNote(QStringLiteral("No matching voice is installed. Install "
                                                "espeak-ng voices with your system’s package "
                                                "manager."),
                                 TypeScale::note, SystemColor::orange);
    card->addWidget(noVoices_);
    card->addWidget(makeWrappingNote(QStringLiteral("Filipino and Taglish pronunciation varies "
                                                    "by voice. Listen before you post."),
                                     TypeScale::note, SystemColor::secondary));
    create_ = new QPushButton;
    create_->setAutoDefault(false);
    create_->setFont(systemFont(TypeScale::body));
    create_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    card->addWidget(create_);
    return card;
}

QWidget* VoiceoverTab::makeStatusCard() {
    statusCard_ = makeSpacedCard(Spacing::regular, TypeScale::body);
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    summary_ = new SymbolLabel(QStringLiteral("waveform"), QString(), TypeScale::body,
                               QFont::Medium, SystemColor::primary);
    row->addWidget(summary_);
    row->addStretch(1);
    // Named for what they act on: the transport has a Play of its own.
    play_ = new SmallButton(QStringLiteral("Play"));
    play_->setAccessibleName(QStringLiteral("Play voiceover"));
    row->addWidget(play_);
    remove_ = new SmallButton(QStringLiteral("Remove"));
    remove_->setAccessibleName(QStringLiteral("Remove voiceover"));
    row->addWidget(remove_);
    statusCard_->addWidget(header);
    synthetic_ = makeSymbolNote(QStringLiteral("info.circle"),
                                QStringLiteral("AI-generated voice. Tell your viewers the "
                                               "narration is not a human voice."),
                                SystemColor::secondary);
    statusCard_->addWidget(synthetic_);
    stale_ = makeSymbolNote(QStringLiteral("arrow.triangle.2.circlepath"),
                            QStringLiteral("The script changed since this was recorded. Create "
                                           "it again to match."),
                            SystemColor::orange);
    statusCard_->addWidget(stale_);
    overrun_ =
        makeSymbolNote(QStringLiteral("exclamationmark.triangle"), QString(), SystemColor::orange);
    statusCard_->addWidget(overrun_);
    fit_ = new SmallButton(QStringLiteral("Lengthen Video to Fit"));
    statusCard_->contentLayout()->addWidget(fit_, 0, Qt::AlignLeft);
    overrunHint_ =
        makeWrappingNote(QStringLiteral("Or shorten the script and create the voiceover again."),
                         TypeScale::note, SystemColor::secondary);
    statusCard_->addWidget(overrunHint_);
    return statusCard_;
}

void VoiceoverTab::connectControls() {
    connect(&studio_, &StudioViewModel::projectChanged, this, &VoiceoverTab::refresh);
    connect(&studio_, &StudioViewModel::activityChanged, this, &VoiceoverTab::refresh);

    connect(audioMode_, &QComboBox::activated, this, &VoiceoverTab::chooseAudioMode);
    connect(originalVolume_, &VolumeRow::volumeEdited, &studio_,
            &StudioViewModel::setOriginalVolume);
    connect(voiceoverVolume_, &VolumeRow::volumeEdited, &studio_,
            &StudioViewModel::setVoiceoverVolume);
    connect(script_, &ScriptEditor::textEdited, &studio_, &StudioViewModel::setScript);
    connect(useConceptScript_, &QPushButton::clicked, &studio_, &StudioViewModel::useConceptScript);
    connect(source_, &QComboBox::activated, this,
            [this](int index) { studio_.setVoiceSource(tagOf(*source_, index)); });
    connect(language_, &QComboBox::activated, this,
            [this](int index) { studio_.setVoiceLanguage(tagOf(*language_, index)); });
    connect(voice_, &QComboBox::activated, this,
            [this](int index) { studio_.setVoice(tagOf(*voice_, index)); });
    connect(create_, &QPushButton::clicked, this, &VoiceoverTab::createVoiceover);
    connect(&studio_, &StudioViewModel::activityChanged, this, &VoiceoverTab::followVoiceoverJob);
    connect(play_, &QPushButton::clicked, &studio_, &StudioViewModel::playVoicePreview);
    connect(remove_, &QPushButton::clicked, &studio_, &StudioViewModel::removeVoiceover);
    connect(fit_, &QPushButton::clicked, &studio_, &StudioViewModel::fitVideoToVoiceover);
}

qsizetype VoiceoverTab::wordCount(const QString& script) {
    qsizetype words = 0;
    bool inWord = false;
    for (const QChar character : script) {
        const bool space = character.isSpace();
        if (!space && !inWord)
            ++words;
        inWord = !space;
    }
    return words;
}

QString VoiceoverTab::estimateText(const QString& script, double videoSeconds) {
    const double spoken = double(wordCount(script)) / kWordsPerSecond;
    return QStringLiteral("About %1 s when spoken · video is %2 s")
        .arg(std::llround(spoken))
        .arg(QString::number(videoSeconds, 'f', 1));
}

bool VoiceoverTab::scriptOverrunsVideo(const QString& script, double videoSeconds) {
    const double spoken = double(wordCount(script)) / kWordsPerSecond;
    return videoSeconds + kEstimateSlackSeconds < spoken;
}

void VoiceoverTab::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applySymbols();
}

void VoiceoverTab::applySymbols() {
    create_->setIcon(symbolIcon(QStringLiteral("waveform"), palette().color(QPalette::ButtonText)));
    // The destructive action reads in red.
    QPalette destructive = remove_->palette();
    destructive.setColor(QPalette::ButtonText, systemColor(SystemColor::red, palette()));
    remove_->setPalette(destructive);
}

void VoiceoverTab::refresh() {
    refreshAudio();
    refreshScript();
    refreshVoice();
    refreshStatus();
}

void VoiceoverTab::refreshAudio() {
    const StudioProject& project = studio_.project();
    const AudioSettings& audio = project.timeline.audio;
    {
        const QSignalBlocker quiet(audioMode_);
        selectPickerTag(*audioMode_, rawValue(audio.mode));
    }
    originalVolume_->setVisible(includesOriginal(audio.mode));
    originalVolume_->setVolume(audio.originalVolume);
    voiceoverVolume_->setVisible(includesVoiceover(audio.mode));
    voiceoverVolume_->setVolume(audio.voiceoverVolume);
    noVoiceover_->setVisible(includesVoiceover(audio.mode) && !project.voiceover.audioFile);
}

void VoiceoverTab::refreshScript() {
    const StudioProject& project = studio_.project();
    script_->setText(project.script);
    const double videoSeconds = project.timeline.totalDuration();
    estimate_->setText(estimateText(project.script, videoSeconds));
    estimate_->setColor(scriptOverrunsVideo(project.script, videoSeconds) ? SystemColor::orange
                                                                          : SystemColor::secondary);
    const std::optional<QString> conceptScript = selectedConceptScript(project);
    useConceptScript_->setVisible(conceptScript && *conceptScript != project.script);
}

void VoiceoverTab::refreshVoice() {
    const StudioProject& project = studio_.project();
    const VoiceoverSettings& voiceover = project.voiceover;
    {
        const QSignalBlocker quietSource(source_);
        selectPickerTag(*source_, voiceover.providerID);
        const QSignalBlocker quietLanguage(language_);
        selectPickerTag(*language_, voiceover.languageCode);
    }
    refreshVoiceChoices();
    create_->setText(voiceover.audioFile ? QStringLiteral("Create Again")
                                         : QStringLiteral("Create Voiceover"));
    create_->setEnabled(!studio_.activity() && !project.script.trimmed().isEmpty());
}

void VoiceoverTab::refreshVoiceChoices() {
    const VoiceoverSettings& voiceover = studio_.project().voiceover;
    const VoiceList list{voiceover.providerID, voiceover.languageCode};
    const QSignalBlocker quiet(voice_);
    // Asked again only when the source or the language changes: listing the system voices
    // waits for any speech the engine is making, and the tab redraws on every keystroke.
    if (listedVoices_ != list) {
        const QList<VoiceOption> voices = studio_.voiceOptions();
        voice_->clear();
        addTaggedChoice(*voice_, QStringLiteral("Default"), QString());
        for (const VoiceOption& voice : voices)
            addTaggedChoice(*voice_, voiceChoiceLabel(voice), voice.id);
        fitPopupToChoices(*voice_);
        noVoices_->setVisible(voices.isEmpty());
        listedVoices_ = list;
    }
    selectPickerTag(*voice_, voiceover.voiceID);
    const std::optional<QString> fallback = studio_.voiceFallbackNote();
    voiceFallback_->setText(fallback.value_or(QString()));
    voiceFallback_->setVisible(fallback.has_value());
}

void VoiceoverTab::refreshStatus() {
    const VoiceoverSettings& voiceover = studio_.project().voiceover;
    statusCard_->setVisible(voiceover.audioFile.has_value());
    if (!voiceover.audioFile)
        return;
    summary_->setText(QStringLiteral("Voiceover · ") + QString::number(voiceover.duration, 'f', 1) +
                      QStringLiteral(" s"));
    synthetic_->setVisible(voiceover.isSynthetic);
    stale_->setVisible(studio_.voiceoverIsStale());
    const std::optional<double> overrun = studio_.voiceoverOverrun();
    overrun_->setVisible(overrun.has_value());
    fit_->setVisible(overrun.has_value());
    overrunHint_->setVisible(overrun.has_value());
    if (overrun) {
        overrun_->setText(QStringLiteral("The voiceover is ") + QString::number(*overrun, 'f', 1) +
                          QStringLiteral(" s longer than the video and would be cut off."));
    }
    fit_->setEnabled(!studio_.activity());
}

void VoiceoverTab::createVoiceover() {
    studio_.generateVoiceover();
    creating_ = studio_.activity().has_value();
}

void VoiceoverTab::followVoiceoverJob() {
    if (!creating_ || studio_.activity())
        return;
    creating_ = false;
    // Made: listen to it. Failed or cancelled: back to the button, to try again.
    focusAndReveal(studio_.project().voiceover.audioFile ? *play_ : *create_);
}

void VoiceoverTab::chooseAudioMode(int index) {
    if (const std::optional<AudioMode> mode = audioModeFromRaw(tagOf(*audioMode_, index)))
        studio_.setAudioMode(*mode);
}

} // namespace tavrin
