#pragma once

#include "views/shared/ToneLabel.h"
#include "views/studio/SubtitleFileChooser.h"

#include <QList>
#include <QMap>
#include <QUuid>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QVBoxLayout;

namespace tavrin {

class CaptionEditor;
class ColorSwatch;
class SettingsCard;
class StudioViewModel;
class ToneLabel;
struct CaptionSegment;
struct CaptionStyleSettings;

// The inspector's Captions tab: captions from speech, the look of every caption, the safe
// area the preview keeps text clear of, one editor per caption of the timeline, new text
// overlays, and saving the spoken captions as an SRT file. Everything shown is worked out
// again from the controller's state whenever it changes; edits go to the controller's project
// or its operations.
class CaptionsTab : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSizeSliderSteps = 1000;
    static constexpr double kSmallestSizeScale = 0.6;
    static constexpr double kLargestSizeScale = 1.6;
    // How far past a caption's start "Show in preview" seeks, so the caption is on screen.
    static constexpr double kSeekLead = 0.01;

    // The swatch colours, in the order they are shown.
    static const QStringList& swatchColors();

    explicit CaptionsTab(StudioViewModel& studio, QWidget* parent = nullptr);

    // Replaces the save panel of "Export Captions as SRT…".
    void setSubtitleFileChooser(SubtitleFileChooser chooser);

    QPushButton* transcribeButton() const { return transcribe_; }
    QCheckBox* showCaptionsSwitch() const { return showCaptions_; }
    QComboBox* stylePicker() const { return style_; }
    QComboBox* positionPicker() const { return position_; }
    QSlider* sizeSlider() const { return size_; }
    const QList<ColorSwatch*>& swatches() const { return swatches_; }
    QPushButton* templateColorButton() const { return templateColor_; }
    QComboBox* safeAreaPicker() const { return safeArea_; }
    QPushButton* addTextButton() const { return addText_; }
    QLabel* emptyNote() const { return emptyNote_; }
    // The caption editors in the order of the timeline's captions.
    QList<CaptionEditor*> captionEditors() const;
    QPushButton* exportSubtitlesButton() const { return exportSubtitles_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* makeSpokenCard();
    QWidget* makeAppearanceCard();
    QWidget* makeSizeRow();
    QWidget* makeColorRow();
    QWidget* makeTextHeader();
    void connectControls();
    void applySymbols();
    void refresh();
    void refreshSpoken();
    void refreshAppearance();
    void refreshCaptionList();
    CaptionEditor* makeCaptionEditor(const QUuid& captionID);
    // Hands the controller the caption style as `change` leaves it.
    void editStyle(const std::function<void(CaptionStyleSettings&)>& change);
    void addText();
    void removeCaption(const QUuid& captionID);
    void exportSubtitles();

    StudioViewModel& studio_;
    SubtitleFileChooser chooseFile_ = chooseSubtitleFile;
    QPushButton* transcribe_;
    QCheckBox* showCaptions_;
    QComboBox* style_;
    QComboBox* position_;
    QSlider* size_;
    QList<ColorSwatch*> swatches_;
    QPushButton* templateColor_;
    QComboBox* safeArea_;
    QPushButton* addText_;
    ToneLabel* emptyNote_;
    QWidget* editorList_;
    QVBoxLayout* editorColumn_;
    QMap<QUuid, CaptionEditor*> editors_;
    QList<QUuid> editorOrder_;
    QPushButton* exportSubtitles_;
};

} // namespace tavrin
