#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tavrin {

class ScriptEditor;
class SettingsCard;
class StudioViewModel;
class SymbolLabel;
class ToneLabel;
class VolumeRow;

// The inspector's Voiceover tab: what happens to the clips' own sound and how loud each
// source plays, the narration script with its spoken-length estimate, the voice that speaks
// it, making the voiceover and, once there is one, listening to it, removing it and the
// warnings about it. Everything shown is worked out again from the controller's state
// whenever it changes; edits go to the controller's project or its operations.
class VoiceoverTab : public QWidget {
    Q_OBJECT
public:
    static constexpr double kWordsPerSecond = 2.5;

    explicit VoiceoverTab(StudioViewModel& studio, QWidget* parent = nullptr);

    QComboBox* audioModePicker() const { return audioMode_; }
    VolumeRow* originalVolumeRow() const { return originalVolume_; }
    VolumeRow* voiceoverVolumeRow() const { return voiceoverVolume_; }
    SymbolLabel* noVoiceoverNote() const { return noVoiceover_; }
    QPlainTextEdit* scriptEditor() const;
    ToneLabel* estimateLine() const { return estimate_; }
    QPushButton* useConceptScriptButton() const { return useConceptScript_; }
    QComboBox* sourcePicker() const { return source_; }
    QComboBox* languagePicker() const { return language_; }
    QComboBox* voicePicker() const { return voice_; }
    QLabel* noVoicesNote() const { return noVoices_; }
    QLabel* voiceFallbackNote() const { return voiceFallback_; }
    QPushButton* createButton() const { return create_; }
    SettingsCard* statusCard() const { return statusCard_; }
    SymbolLabel* voiceoverSummary() const { return summary_; }
    QPushButton* playButton() const { return play_; }
    QPushButton* removeButton() const { return remove_; }
    SymbolLabel* syntheticNote() const { return synthetic_; }
    SymbolLabel* staleWarning() const { return stale_; }
    SymbolLabel* overrunWarning() const { return overrun_; }
    QPushButton* fitButton() const { return fit_; }
    QLabel* overrunHint() const { return overrunHint_; }

    // The number of white-space separated words of the script.
    static qsizetype wordCount(const QString& script);
    // "About <s> s when spoken · video is <d> s" for the script over a video of `videoSeconds`.
    static QString estimateText(const QString& script, double videoSeconds);
    // Whether the script would take longer to speak than the video lasts, with a second to spare.
    static bool scriptOverrunsVideo(const QString& script, double videoSeconds);

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* makeAudioCard();
    QWidget* makeScriptCard();
    QWidget* makeVoiceCard();
    QWidget* makeStatusCard();
    void connectControls();
    void refresh();
    void refreshAudio();
    void refreshScript();
    void refreshVoice();
    void refreshStatus();
    void refreshVoiceChoices();
    void applySymbols();
    void chooseAudioMode(int index);
    void createVoiceover();
    // Once the voiceover this tab asked for is made, the focus goes to listening to it.
    void followVoiceoverJob();

    StudioViewModel& studio_;
    QComboBox* audioMode_;
    VolumeRow* originalVolume_;
    VolumeRow* voiceoverVolume_;
    SymbolLabel* noVoiceover_;
    ScriptEditor* script_;
    ToneLabel* estimate_;
    QPushButton* useConceptScript_;
    QComboBox* source_;
    QComboBox* language_;
    QComboBox* voice_;
    QLabel* noVoices_;
    QLabel* voiceFallback_;
    QPushButton* create_;
    SettingsCard* statusCard_;
    SymbolLabel* summary_;
    QPushButton* play_;
    QPushButton* remove_;
    SymbolLabel* synthetic_;
    SymbolLabel* stale_;
    SymbolLabel* overrun_;
    QPushButton* fit_;
    QLabel* overrunHint_;
    // The source and language whose voices the Voice picker lists.
    struct VoiceList {
        QString source;
        QString language;
        bool operator==(const VoiceList&) const = default;
    };
    std::optional<VoiceList> listedVoices_;
    // True while a voiceover asked for here is being made.
    bool creating_ = false;
};

} // namespace tavrin
