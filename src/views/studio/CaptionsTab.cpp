#include "views/studio/CaptionsTab.h"

#include "media/export/ProjectExport.h"
#include "model/CaptionPosition.h"
#include "model/CaptionPreset.h"
#include "studio/StudioViewModel.h"
#include "views/shared/FocusOrder.h"
#include "views/shared/PickerOptions.h"
#include "views/shared/SectionLabel.h"
#include "views/shared/SettingsCard.h"
#include "views/shared/SmallButton.h"
#include "views/shared/Spacing.h"
#include "views/shared/SymbolIcon.h"
#include "views/shared/SystemFont.h"
#include "views/shared/ToneLabel.h"
#include "views/shared/TypeScale.h"
#include "views/studio/CaptionEditor.h"
#include "views/studio/ColorSwatch.h"
#include "views/studio/GrowingTextField.h"
#include "views/studio/TabControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {

bool hasSubtitle(const QList<CaptionSegment>& captions) {
    return std::any_of(captions.begin(), captions.end(),
                       [](const CaptionSegment& c) { return c.kind == CaptionKind::subtitle; });
}

int sizeStep(double scale) {
    const double fraction = (scale - CaptionsTab::kSmallestSizeScale) /
                            (CaptionsTab::kLargestSizeScale - CaptionsTab::kSmallestSizeScale);
    return int(std::lround(fraction * CaptionsTab::kSizeSliderSteps));
}

double sizeScale(int step) {
    return CaptionsTab::kSmallestSizeScale +
           double(step) / CaptionsTab::kSizeSliderSteps *
               (CaptionsTab::kLargestSizeScale - CaptionsTab::kSmallestSizeScale);
}
} // namespace

namespace {
struct Swatch {
    const char* hex;
    const char* name;
};
constexpr Swatch kSwatches[] = {
    {"#FFFFFF", "white"},
    {"#FFE45C", "yellow"},
    {"#7CF0C5", "mint"},
    {"#FF8FA3", "pink"},
};
} // namespace

const QStringList& CaptionsTab::swatchColors() {
    static const QStringList colors = [] {
        QStringList hexes;
        for (const Swatch& swatch : kSwatches)
            hexes.append(QLatin1String(swatch.hex));
        return hexes;
    }();
    return colors;
}

CaptionsTab::CaptionsTab(StudioViewModel& studio, QWidget* parent)
    : QWidget(parent), studio_(studio) {
    QVBoxLayout* column = makeTabColumn(*this);
    column->addWidget(new SectionLabel(QStringLiteral("Spoken Captions")));
    column->addWidget(makeSpokenCard());
    column->addWidget(new SectionLabel(QStringLiteral("Appearance")));
    column->addWidget(makeAppearanceCard());
    column->addWidget(makeTextHeader());
    emptyNote_ = new ToneLabel(
        QStringLiteral("No text yet. Add a hook or label, or generate captions from speech."),
        TypeScale::detail, QFont::Normal, SystemColor::secondary);
    emptyNote_->setWordWrap(true);
    column->addWidget(emptyNote_);
    editorList_ = new QWidget;
    editorColumn_ = makeTabColumn(*editorList_);
    column->addWidget(editorList_);
    exportSubtitles_ = new SmallButton(QStringLiteral("Export Captions as SRT…"));
    column->addWidget(exportSubtitles_, 0, Qt::AlignLeft);
    column->addStretch(1);
    connectControls();
    applySymbols();
    refresh();
}

void CaptionsTab::setSubtitleFileChooser(SubtitleFileChooser chooser) {
    chooseFile_ = std::move(chooser);
}

QList<CaptionEditor*> CaptionsTab::captionEditors() const {
    QList<CaptionEditor*> editors;
    for (const QUuid& id : editorOrder_)
        editors.append(editors_.value(id));
    return editors;
}

QWidget* CaptionsTab::makeSpokenCard() {
    SettingsCard* card = makeSpacedCard(Spacing::regular, TypeScale::body);
    transcribe_ = new QPushButton;
    transcribe_->setAutoDefault(false);
    transcribe_->setFont(systemFont(TypeScale::body));
    transcribe_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    card->addWidget(transcribe_);
    card->addWidget(makeWrappingNote(
        QStringLiteral("Turns speech in your clips into captions with OpenAI speech-to-text. "
                       "Requires internet. Recognition is not perfect, so review the result."),
        TypeScale::note, SystemColor::secondary));
    showCaptions_ = new QCheckBox(QStringLiteral("Show spoken captions"));
    showCaptions_->setFont(systemFont(TypeScale::body));
    card->addWidget(showCaptions_);
    return card;
}

QWidget* CaptionsTab::makeAppearanceCard() {
    SettingsCard* card = makeSpacedCard(Spacing::regular, TypeScale::body);
    style_ = new QComboBox;
    enumPickerOptions<CaptionPreset>(*style_);
    QWidget* style = makeTitledPicker(QStringLiteral("Style"), style_, TypeScale::body);
    card->addWidget(style);
    position_ = new QComboBox;
    enumPickerOptions<CaptionPosition>(*position_);
    QWidget* position = makeTitledPicker(QStringLiteral("Position"), position_, TypeScale::body);
    card->addWidget(position);
    card->addWidget(makeSizeRow());
    card->addWidget(makeColorRow());
    safeArea_ = new QComboBox;
    presetPickerOptions(*safeArea_);
    QWidget* safeArea =
        makeTitledPicker(QStringLiteral("Safe area for"), safeArea_, TypeScale::body);
    card->addWidget(safeArea);
    alignPickerTitles({style, position, safeArea});
    card->addWidget(makeWrappingNote(
        QStringLiteral("Keeps text clear of the platform’s own buttons and caption. Applies to "
                       "the preview; choose the platform again when exporting."),
        TypeScale::note, SystemColor::secondary));
    return card;
}

QWidget* CaptionsTab::makeSizeRow() {
    auto* sizeRow = new QWidget;
    auto* row = new QHBoxLayout(sizeRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new ToneLabel(QStringLiteral("Size"), TypeScale::body, QFont::Normal,
                                 SystemColor::primary));
    size_ = new QSlider(Qt::Horizontal);
    size_->setRange(0, kSizeSliderSteps);
    size_->setAccessibleName(QStringLiteral("Caption size"));
    row->addWidget(size_, 1);
    return sizeRow;
}

QWidget* CaptionsTab::makeColorRow() {
    auto* colorRow = new QWidget;
    auto* row = new QHBoxLayout(colorRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new ToneLabel(QStringLiteral("Color"), TypeScale::body, QFont::Normal,
                                 SystemColor::primary));
    row->addStretch(1);
    for (const Swatch& named : kSwatches) {
        auto* swatch = new ColorSwatch(QLatin1String(named.hex), QLatin1String(named.name));
        swatches_.append(swatch);
        row->addWidget(swatch);
    }
    templateColor_ = new SmallButton(QStringLiteral("Template"));
    templateColor_->setToolTip(QStringLiteral("Use the template’s caption color"));
    row->addWidget(templateColor_);
    return colorRow;
}

QWidget* CaptionsTab::makeTextHeader() {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new SectionLabel(QStringLiteral("Text on Screen")));
    row->addStretch(1);
    addText_ = new SmallButton(QStringLiteral("Add Text"));
    row->addWidget(addText_);
    return header;
}

void CaptionsTab::connectControls() {
    for (auto signal :
         {&StudioViewModel::projectChanged, &StudioViewModel::activityChanged,
          &StudioViewModel::previewDurationChanged, &StudioViewModel::previewPresetIDChanged})
        connect(&studio_, signal, this, &CaptionsTab::refresh);

    connect(transcribe_, &QPushButton::clicked, &studio_, &StudioViewModel::requestTranscription);
    connect(showCaptions_, &QCheckBox::toggled, this, [this](bool visible) {
        editStyle([visible](CaptionStyleSettings& style) { style.isVisible = visible; });
    });
    connect(style_, &QComboBox::activated, this, [this](int index) {
        const std::optional<CaptionPreset> preset =
            enumFromRaw<CaptionPreset>(style_->itemData(index).toString());
        if (preset)
            editStyle([preset](CaptionStyleSettings& style) { style.preset = *preset; });
    });
    connect(position_, &QComboBox::activated, this, [this](int index) {
        const std::optional<CaptionPosition> position =
            captionPositionFromRaw(position_->itemData(index).toString());
        if (position)
            editStyle([position](CaptionStyleSettings& style) { style.position = *position; });
    });
    connect(size_, &QSlider::valueChanged, this, [this](int step) {
        editStyle([step](CaptionStyleSettings& style) { style.sizeScale = sizeScale(step); });
    });
    for (ColorSwatch* swatch : swatches_) {
        connect(swatch, &ColorSwatch::clicked, this, [this, hex = swatch->hex()] {
            editStyle([&hex](CaptionStyleSettings& style) { style.colorHex = hex; });
        });
    }
    connect(templateColor_, &QPushButton::clicked, this,
            [this] { editStyle([](CaptionStyleSettings& style) { style.colorHex.reset(); }); });
    connect(safeArea_, &QComboBox::activated, this, [this](int index) {
        const QString presetID = safeArea_->itemData(index).toString();
        if (presetID != studio_.previewPresetID())
            studio_.setPreviewPresetID(presetID);
    });
    connect(addText_, &QPushButton::clicked, this, &CaptionsTab::addText);
    connect(exportSubtitles_, &QPushButton::clicked, this, &CaptionsTab::exportSubtitles);
}

void CaptionsTab::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applySymbols();
}

void CaptionsTab::applySymbols() {
    const QColor text = palette().color(QPalette::ButtonText);
    transcribe_->setIcon(symbolIcon(QStringLiteral("captions.bubble"), text));
    addText_->setIcon(symbolIcon(QStringLiteral("plus"), text));
}

void CaptionsTab::refresh() {
    refreshSpoken();
    refreshAppearance();
    refreshCaptionList();
}

void CaptionsTab::refreshSpoken() {
    const StudioProject& project = studio_.project();
    transcribe_->setText(project.transcripts.isEmpty() ? QStringLiteral("Generate Captions")
                                                       : QStringLiteral("Transcribe Again"));
    const bool hasCuts = !project.timeline.segments.isEmpty();
    transcribe_->setEnabled(hasCuts && !studio_.activity());
    const QSignalBlocker quiet(showCaptions_);
    showCaptions_->setChecked(project.timeline.captionStyle.isVisible);
}

void CaptionsTab::refreshAppearance() {
    const CaptionStyleSettings& style = studio_.project().timeline.captionStyle;
    {
        const QSignalBlocker quietStyle(style_);
        selectPickerTag(*style_, rawValue(style.preset));
        const QSignalBlocker quietPosition(position_);
        selectPickerTag(*position_, rawValue(style.position));
        const QSignalBlocker quietSize(size_);
        size_->setValue(sizeStep(style.sizeScale));
        const QSignalBlocker quietSafeArea(safeArea_);
        selectPickerTag(*safeArea_, studio_.previewPresetID());
    }
    // Exact text comparison: "#ffe45c" is not the swatch "#FFE45C".
    const QString chosen = style.colorHex.value_or(QString());
    for (ColorSwatch* swatch : swatches_)
        swatch->setSelected(swatch->hex() == chosen);
}

void CaptionsTab::refreshCaptionList() {
    const StudioProject& project = studio_.project();
    const QList<CaptionSegment>& captions = project.timeline.captions;
    addText_->setEnabled(!project.timeline.segments.isEmpty());
    emptyNote_->setVisible(captions.isEmpty());
    exportSubtitles_->setVisible(hasSubtitle(captions));

    QList<QUuid> order;
    for (const CaptionSegment& caption : captions) {
        if (!order.contains(caption.id))
            order.append(caption.id);
    }
    for (auto entry = editors_.begin(); entry != editors_.end();) {
        if (order.contains(entry.key())) {
            ++entry;
            continue;
        }
        // The editor may be the one whose delete button is being handled right now.
        CaptionEditor* gone = entry.value();
        editorColumn_->removeWidget(gone);
        gone->hide();
        gone->deleteLater();
        entry = editors_.erase(entry);
    }
    if (order != editorOrder_) {
        for (CaptionEditor* editor : std::as_const(editors_))
            editorColumn_->removeWidget(editor);
        for (const QUuid& id : order) {
            if (!editors_.contains(id))
                editors_.insert(id, makeCaptionEditor(id));
            editorColumn_->addWidget(editors_.value(id));
        }
        editorOrder_ = order;
        orderTabFocusByLayout(*this);
    }
    for (const CaptionSegment& caption : captions) {
        // Taken anew at every redraw, so a caption ending after the video keeps its end.
        const double duration = std::max(studio_.previewDuration(), caption.end);
        editors_.value(caption.id)->setCaption(caption, duration);
    }
    for (qsizetype index = 0; index < order.size(); ++index)
        editors_.value(order[index])->setNumber(int(index) + 1);
    editorList_->setVisible(!order.isEmpty());
}

CaptionEditor* CaptionsTab::makeCaptionEditor(const QUuid& captionID) {
    auto* editor = new CaptionEditor;
    connect(editor, &CaptionEditor::captionEdited, &studio_, &StudioViewModel::updateCaption);
    connect(editor, &CaptionEditor::seekRequested, this,
            [this, editor] { studio_.seek(editor->caption().start + kSeekLead); });
    connect(editor, &CaptionEditor::deleteRequested, this,
            [this, captionID] { removeCaption(captionID); });
    return editor;
}

void CaptionsTab::editStyle(const std::function<void(CaptionStyleSettings&)>& change) {
    CaptionStyleSettings style = studio_.project().timeline.captionStyle;
    change(style);
    studio_.setCaptionStyle(style);
}

void CaptionsTab::addText() {
    const QList<QUuid> before = editorOrder_;
    studio_.addTextOverlay();
    // The user came to type: the focus goes to the new caption's text, wherever it landed,
    // selected so that typing replaces the placeholder words.
    for (const QUuid& id : std::as_const(editorOrder_)) {
        if (before.contains(id))
            continue;
        GrowingTextField& field = *editors_.value(id)->textField();
        field.selectAll();
        return focusAndReveal(field);
    }
}

void CaptionsTab::removeCaption(const QUuid& captionID) {
    const qsizetype position = editorOrder_.indexOf(captionID);
    studio_.removeCaption(captionID);
    if (position < 0 || editorOrder_.contains(captionID))
        return;
    // The focus goes on to the caption that took its place, else the one before, else to
    // Add Text when none is left.
    if (editorOrder_.isEmpty())
        return focusAndReveal(*addText_);
    const QUuid& neighbour = editorOrder_[std::min(position, editorOrder_.size() - 1)];
    focusAndReveal(*editors_.value(neighbour)->textField());
}

void CaptionsTab::exportSubtitles() {
    // A project name may hold "/" or start with ".": the suggestion is made a plain file name.
    const std::optional<QString> path =
        chooseFile_(this, sanitizedFileName(studio_.project().name) + QStringLiteral(".srt"));
    if (path)
        studio_.saveSubtitles(*path);
}

} // namespace tavrin
