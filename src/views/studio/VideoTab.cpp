#include "views/studio/VideoTab.h"

#include "model/FramingMode.h"
#include "model/StudioProject.h"
#include "model/VideoTemplate.h"
#include "studio/StudioViewModel.h"
#include "views/shared/FocusOrder.h"
#include "views/shared/PickerOptions.h"
#include "views/shared/PlainText.h"
#include "views/shared/ProminentButton.h"
#include "views/shared/SectionLabel.h"
#include "views/shared/SettingsCard.h"
#include "views/shared/SmallButton.h"
#include "views/shared/Spacing.h"
#include "views/shared/SymbolIcon.h"
#include "views/shared/SystemFont.h"
#include "views/shared/ToneLabel.h"
#include "views/shared/TypeScale.h"
#include "views/studio/AnalysisSummary.h"
#include "views/studio/ClipRow.h"
#include "views/studio/ConceptCard.h"
#include "views/studio/DurationPicker.h"
#include "views/studio/FramingModeTitle.h"
#include "views/studio/GrowingTextField.h"
#include "views/studio/StudioTaskStarters.h"
#include "views/studio/VideoTabTexts.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace tavrin {

namespace {

constexpr int kDetailsMinimumLines = 2;
constexpr int kDetailsMaximumLines = 5;
constexpr int kLargeButtonHeight = 34;

// A small explanatory text in the secondary colour, wrapping to its full height.
ToneLabel* makeNote() {
    auto* note = new ToneLabel({}, TypeScale::note, QFont::Normal, SystemColor::secondary);
    note->setWordWrap(true);
    return note;
}

QLineEdit* makeTextField(const QString& placeholder) {
    auto* field = new QLineEdit;
    field->setPlaceholderText(placeholder);
    field->setAccessibleName(placeholder);
    field->setFont(systemFont(TypeScale::body));
    return field;
}

// Shows a document field in a one-line field: the start of a text too long to lay out, the
// rest kept in `whole`.
void showInLineField(QLineEdit& field, WholeFieldText& whole, const QString& value) {
    const QString before = field.text();
    const std::optional<QString> shown = whole.show(value, before);
    if (!shown)
        return;
    const std::optional<int> cursor =
        WholeFieldText::keptCursor(before, *shown, field.cursorPosition());
    field.setText(*shown);
    if (cursor)
        field.setCursorPosition(*cursor);
}

// A pop-up picker with its title shown before it.
QHBoxLayout* pickerRow(ToneLabel* title, QComboBox* picker) {
    auto* row = new QHBoxLayout;
    row->setSpacing(Spacing::regular);
    title->setBuddy(picker);
    picker->setAccessibleName(title->text());
    picker->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addWidget(title);
    row->addWidget(picker, 1);
    return row;
}

// A card whose rows stand `spacing` apart.
SettingsCard* makeCard(int spacing) {
    auto* card = new SettingsCard;
    card->contentLayout()->setSpacing(spacing);
    return card;
}

// Whether the rows show, one to one and in order, the elements wanted.
template <typename Row, typename Key>
bool rowsMatch(const QList<Row*>& rows, const QList<Key>& wanted,
               const std::function<bool(const Row&, const Key&)>& matches) {
    if (rows.size() != wanted.size())
        return false;
    for (qsizetype index = 0; index < rows.size(); ++index) {
        if (!matches(*rows[index], wanted[index]))
            return false;
    }
    return true;
}

// What the concept card shows: when its analysis was made, and which concepts it offers. A
// job that changes it has made something new.
QStringList conceptsShown(const StudioProject& project) {
    QStringList shown{project.analysis ? project.analysis->date.toString(Qt::ISODateWithMs)
                                       : QString()};
    for (const VideoConcept& videoConcept : project.concepts)
        shown.append(videoConcept.id);
    return shown;
}
} // namespace

VideoTab::VideoTab(StudioViewModel& studio, QWidget* parent)
    : QWidget(parent), studio_(studio),
      chooseRecordings_(recordingsChooser(studio.services().preferences)) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(Spacing::section);
    stack->addWidget(new SectionLabel(QStringLiteral("Product")));
    stack->addWidget(makeProductCard());
    stack->addWidget(new SectionLabel(QStringLiteral("Clips")));
    stack->addWidget(makeClipsCard());
    stack->addWidget(new SectionLabel(QStringLiteral("Video Concept")));
    stack->addWidget(makeConceptCard());
    stack->addWidget(new SectionLabel(QStringLiteral("Editing Style")));
    stack->addWidget(makeStyleCard());

    createVideo_ =
        new ProminentButton(QStringLiteral("wand.and.stars"), QStringLiteral("Create Video"));
    createVideo_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    createVideo_->setFixedHeight(kLargeButtonHeight);
    connect(createVideo_, &QPushButton::clicked, this, [this] { studio_.createVideo(false); });
    stack->addWidget(createVideo_);
    stack->addWidget(makeCreateVideoCaption());
    spendLine_ = makeNote();
    stack->addWidget(spendLine_);
    stack->addStretch(1);

    applySymbolIcons();
    connect(&studio_, &StudioViewModel::projectChanged, this, [this] { refresh(); });
    connect(&studio_, &StudioViewModel::activityChanged, this, &VideoTab::refreshEnabled);
    connect(&studio_, &StudioViewModel::activityChanged, this, &VideoTab::followConceptsJob);
    // A question answered with Cancel starts no job: nothing is awaited any longer. The job
    // of a confirmed one starts right after the question goes.
    connect(&studio_, &StudioViewModel::confirmationChanged, this, [this] {
        QTimer::singleShot(0, this, [this] {
            if (!studio_.confirmation() && !studio_.activity())
                conceptsAsked_.reset();
        });
    });
    // A search for a moved recording came back: the rows show what it found.
    connect(&studio_, &StudioViewModel::assetAvailabilityChanged, this,
            [this] { refreshClips(true); });
    // The keyring answers late: the provider line and the AI buttons follow its answer.
    studio_.services().providers.observeStoredKeys(this, [this] {
        refreshProviderState();
        refresh();
    });
    refreshProviderState();
    refresh(true);
}

void VideoTab::setRecordingsChooser(RecordingsChooser chooser) {
    chooseRecordings_ = std::move(chooser);
    // Rows made from now on get it; make the current ones again.
    for (ClipRow* row : std::exchange(clipRows_, {}))
        delete row;
    refreshClips(true);
}

QWidget* VideoTab::makeProductCard() {
    SettingsCard* card = makeCard(Spacing::regular);
    productName_ = makeTextField(QStringLiteral("Product name"));
    productDetails_ = new GrowingTextField(QStringLiteral("Features and benefits (optional)"),
                                           kDetailsMinimumLines, kDetailsMaximumLines);
    productDetails_->setAccessibleName(QStringLiteral("Features and benefits (optional)"));
    productDetails_->setFont(systemFont(TypeScale::body));
    productLink_ = makeTextField(QStringLiteral("Product link (optional)"));
    connect(productName_, &QLineEdit::textEdited, this,
            [this](const QString& text) { studio_.setProductName(productNameText_.value(text)); });
    connect(productDetails_, &GrowingTextField::textEdited, &studio_,
            &StudioViewModel::setProductDetails);
    connect(productLink_, &QLineEdit::textEdited, this,
            [this](const QString& text) { studio_.setProductLink(productLinkText_.value(text)); });
    card->addWidget(productName_);
    card->addWidget(productDetails_);
    card->addWidget(productLink_);
    return card;
}

QWidget* VideoTab::makeClipsCard() {
    SettingsCard* card = makeCard(Spacing::regular);
    auto* rows = new QWidget;
    clipList_ = new QVBoxLayout(rows);
    clipList_->setContentsMargins(0, 0, 0, 0);
    clipList_->setSpacing(Spacing::regular);
    card->addWidget(rows);
    import_ = new SmallButton(QStringLiteral("Import Videos"));
    connect(import_, &QPushButton::clicked, this, &VideoTab::importVideos);
    card->contentLayout()->addWidget(import_, 0, Qt::AlignLeft);
    return card;
}

QWidget* VideoTab::makeConceptCard() {
    SettingsCard* card = makeCard(Spacing::comfortable);
    conceptColumn_ = card->contentLayout();
    analyze_ = new ProminentButton(QStringLiteral("sparkle.magnifyingglass"),
                                   QStringLiteral("Analyze Video"));
    analyze_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(analyze_, &QPushButton::clicked, this,
            [this] { askForConcepts(*analyze_, [this] { studio_.requestAnalysis(); }); });
    card->addWidget(analyze_);
    providerLine_ = makeNote();
    card->addWidget(providerLine_);
    // The analysis summary goes here, between the provider line and the cards.
    auto* cards = new QWidget;
    cardList_ = new QVBoxLayout(cards);
    cardList_->setContentsMargins(0, 0, 0, 0);
    cardList_->setSpacing(Spacing::comfortable);
    card->addWidget(cards);
    generateConcepts_ = new SmallButton(QStringLiteral("Generate Concepts"));
    generateConcepts_->setToolTip(QStringLiteral(
        "Ask for three new concepts using the saved analysis. No frames are sent again."));
    connect(generateConcepts_, &QPushButton::clicked, this,
            [this] { askForConcepts(*generateConcepts_, [this] { studio_.generateConcepts(); }); });
    card->contentLayout()->addWidget(generateConcepts_, 0, Qt::AlignLeft);
    return card;
}

QWidget* VideoTab::makeStyleCard() {
    SettingsCard* card = makeCard(Spacing::comfortable);
    const auto makeTitle = [](const QString& text) {
        return new ToneLabel(text, TypeScale::body, QFont::Normal, SystemColor::primary);
    };

    ToneLabel* templateTitle = makeTitle(QStringLiteral("Template"));
    templatePicker_ = new QComboBox;
    templatePicker_->setFont(systemFont(TypeScale::body));
    templatePickerOptions(*templatePicker_);
    connect(templatePicker_, &QComboBox::activated, this, [this](int index) {
        studio_.applyTemplate(templatePicker_->itemData(index).toString());
    });
    card->contentLayout()->addLayout(pickerRow(templateTitle, templatePicker_));
    templateSummary_ = makeNote();
    card->addWidget(templateSummary_);

    ToneLabel* framingTitle = makeTitle(QStringLiteral("Landscape clips"));
    framingPicker_ = new QComboBox;
    framingPicker_->setFont(systemFont(TypeScale::body));
    for (FramingMode mode : framingPickerModes())
        addTaggedChoice(*framingPicker_, framingModeTitle(mode), rawValue(mode));
    connect(framingPicker_, &QComboBox::activated, this, [this](int index) {
        const std::optional<FramingMode> mode =
            framingModeFromRaw(framingPicker_->itemData(index).toString());
        if (mode)
            studio_.setDefaultFraming(*mode);
    });
    card->contentLayout()->addLayout(pickerRow(framingTitle, framingPicker_));

    durationPicker_ = new DurationPicker;
    connect(durationPicker_, &DurationPicker::durationChosen, &studio_,
            &StudioViewModel::setTargetDuration);
    card->addWidget(durationPicker_);

    // The pickers line up behind titles of one width.
    const int titleWidth =
        std::max({templateTitle->sizeHint().width(), framingTitle->sizeHint().width(),
                  durationPicker_->titleWidthHint()});
    templateTitle->setFixedWidth(titleWidth);
    framingTitle->setFixedWidth(titleWidth);
    durationPicker_->setTitleWidth(titleWidth);
    return card;
}

QWidget* VideoTab::makeCreateVideoCaption() {
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Spacing::compact);
    createVideoCaption_ = makeNote();
    column->addWidget(createVideoCaption_);
    newPlan_ = new SmallButton(QStringLiteral("Ask AI for a New Plan"));
    newPlan_->setToolTip(
        QStringLiteral("Sends a new request to your AI provider and replaces the saved plan."));
    connect(newPlan_, &QPushButton::clicked, this, [this] { studio_.createVideo(true); });
    column->addWidget(newPlan_, 0, Qt::AlignLeft);
    return block;
}

void VideoTab::applySymbolIcons() {
    import_->setIcon(symbolIcon(QStringLiteral("plus"), palette().color(QPalette::ButtonText)));
}

void VideoTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refreshProviderState();
    refresh(true);
}

void VideoTab::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applySymbolIcons();
    // Keys and the provider choice change in the settings window.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        refreshProviderState();
        refresh(true);
    }
}

void VideoTab::refreshProviderState() {
    const AIProviderManager& providers = studio_.services().providers;
    hasAPIKey_ = hasSelectedProviderKey(providers);
    providerLine_->setText(providerLineText(providers));
    providerLine_->setVisible(!providerLine_->text().isEmpty());
}

void VideoTab::refresh(bool recheckFiles) {
    refreshProduct();
    refreshClips(recheckFiles);
    refreshAnalysis();
    refreshConcepts();
    refreshStyle();
    refreshCreateVideo();
    refreshEnabled();
}

void VideoTab::refreshProduct() {
    const ProductDetails& product = studio_.project().product;
    // Only a different text is put back, so the cursor of the field being typed in stays.
    showInLineField(*productName_, productNameText_, product.name);
    productDetails_->setText(product.details);
    showInLineField(*productLink_, productLinkText_, product.link);
}

void VideoTab::refreshClips(bool recheckFiles) {
    const QList<VideoAsset>& clips = studio_.project().assets;
    const bool sameClips = rowsMatch<ClipRow, VideoAsset>(
        clipRows_, clips,
        [](const ClipRow& row, const VideoAsset& clip) { return row.clip().id == clip.id; });
    if (sameClips) {
        for (qsizetype index = 0; index < clips.size(); ++index) {
            if (recheckFiles || clipRows_[index]->clip() != clips[index])
                clipRows_[index]->setClip(clips[index]);
        }
        return;
    }
    for (ClipRow* row : std::exchange(clipRows_, {}))
        delete row;
    for (const VideoAsset& clip : clips) {
        auto* row = new ClipRow(studio_, clip, chooseRecordings_);
        connect(row, &ClipRow::removeRequested, this, [this, row] { askToRemove(row->clip()); });
        clipList_->addWidget(row);
        clipRows_.append(row);
    }
    clipList_->parentWidget()->setVisible(!clips.isEmpty());
    orderTabFocusByLayout(*this);
}

void VideoTab::refreshAnalysis() {
    const std::optional<FootageAnalysis>& analysis = studio_.project().analysis;
    analyze_->setText(analysis ? QStringLiteral("Analyze Again") : QStringLiteral("Analyze Video"));
    generateConcepts_->setVisible(analysis.has_value());
    if (summary_ && (!analysis || summary_->analysis() != *analysis)) {
        delete summary_;
        summary_ = nullptr;
    }
    if (analysis && !summary_) {
        summary_ = new AnalysisSummary(*analysis);
        const int afterProviderLine = conceptColumn_->indexOf(providerLine_) + 1;
        conceptColumn_->insertWidget(afterProviderLine, summary_);
        orderTabFocusByLayout(*this);
    }
}

void VideoTab::refreshConcepts() {
    const StudioProject& project = studio_.project();
    // Cards are kept and refilled in place: a Select button's own card follows the selection
    // it made while that button is still delivering its click.
    while (conceptCards_.size() > project.concepts.size()) {
        ConceptCard* gone = conceptCards_.takeLast();
        gone->hide();
        gone->deleteLater();
    }
    const qsizetype cardsBefore = conceptCards_.size();
    while (conceptCards_.size() < project.concepts.size()) {
        auto* card = new ConceptCard;
        connect(card, &ConceptCard::selectRequested, this,
                [this, card] { selectConcept(card->conceptID()); });
        connect(card, &ConceptCard::hookEdited, this, [this, card](const QString& hook) {
            studio_.setConceptHook(card->conceptID(), hook);
        });
        cardList_->addWidget(card);
        conceptCards_.append(card);
    }
    if (conceptCards_.size() > cardsBefore)
        orderTabFocusByLayout(*this);
    for (qsizetype index = 0; index < project.concepts.size(); ++index) {
        const VideoConcept& videoConcept = project.concepts[index];
        conceptCards_[index]->setConcept(videoConcept,
                                         project.selectedConceptID == videoConcept.id);
    }
    cardList_->parentWidget()->setVisible(!project.concepts.isEmpty());
}

void VideoTab::selectConcept(const QString& conceptID) {
    const QList<VideoConcept> concepts = studio_.project().concepts;
    const auto chosen =
        std::find_if(concepts.begin(), concepts.end(),
                     [&](const VideoConcept& candidate) { return candidate.id == conceptID; });
    if (chosen == concepts.end())
        return;
    studio_.selectConcept(*chosen);
    // The Select button is gone with the selection; the focus goes to the hook it opened.
    for (ConceptCard* card : std::as_const(conceptCards_)) {
        if (card->conceptID() == conceptID && card->isSelected())
            focusAndReveal(*card->hookField());
    }
}

void VideoTab::askForConcepts(QPushButton& button, const std::function<void()>& request) {
    conceptsAsked_ = ConceptsJob{&button, conceptsShown(studio_.project())};
    request();
    if (!studio_.confirmation() && !studio_.activity())
        conceptsAsked_.reset();
}

void VideoTab::followConceptsJob() {
    if (!conceptsAsked_ || studio_.activity())
        return;
    const ConceptsJob job = *std::exchange(conceptsAsked_, std::nullopt);
    if (conceptsShown(studio_.project()) != job.shownBefore)
        focusConcepts();
    else if (job.button->isEnabled())
        focusAndReveal(*job.button);
}

void VideoTab::focusConcepts() {
    for (ConceptCard* card : std::as_const(conceptCards_)) {
        if (card->isSelected())
            return focusAndReveal(*card->hookField());
    }
    if (!conceptCards_.isEmpty() && conceptCards_.first()->selectButton())
        return focusAndReveal(*conceptCards_.first()->selectButton());
    focusAndReveal(*createVideo_);
}

void VideoTab::refreshStyle() {
    const EditingTimeline& timeline = studio_.project().timeline;
    {
        const QSignalBlocker quiet(templatePicker_);
        selectPickerTag(*templatePicker_, timeline.templateID);
    }
    templateSummary_->setText(VideoTemplate::templateForID(timeline.templateID).summary);
    {
        const QSignalBlocker quiet(framingPicker_);
        selectPickerTag(*framingPicker_, rawValue(timeline.defaultFraming));
    }
    durationPicker_->setDuration(timeline.targetDuration);
}

void VideoTab::refreshCreateVideo() {
    const StudioProject& project = studio_.project();
    createVideo_->setToolTip(createVideoHelpText(project.timeline.targetDuration));
    const bool conceptSelected = std::any_of(
        project.concepts.begin(), project.concepts.end(), [&](const VideoConcept& videoConcept) {
            return project.selectedConceptID == videoConcept.id;
        });
    const CreateVideoRoad road =
        createVideoRoad(studio_.hasCurrentSavedPlan(), conceptSelected, hasAPIKey_);
    createVideoCaption_->setText(tavrin::createVideoCaption(road));
    newPlan_->setVisible(road == CreateVideoRoad::savedPlan);
    const std::optional<QString> spend = estimatedSpendText(project.estimatedAICostUSD);
    spendLine_->setText(spend.value_or(QString()));
    spendLine_->setVisible(spend.has_value());
}

void VideoTab::refreshEnabled() {
    const bool idle = !studio_.activity().has_value();
    const bool hasClips = !studio_.project().assets.isEmpty();
    import_->setEnabled(idle);
    analyze_->setEnabled(idle && hasClips);
    generateConcepts_->setEnabled(idle);
    createVideo_->setEnabled(idle && hasClips);
    newPlan_->setEnabled(idle && hasAPIKey_);
}

void VideoTab::importVideos() {
    const std::optional<QStringList> chosen = chooseRecordings_(window(), true);
    if (!chosen || chosen->isEmpty())
        return;
    startImportVideos(studio_, *chosen);
}

void VideoTab::askToRemove(const VideoAsset& clip) {
    if (removalDialog_)
        return;
    removing_ = clip;
    auto* dialog = new QMessageBox(window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    showPlainText(*dialog, removeClipTitle(clip));
    dialog->setInformativeText(removeClipMessage(clip));
    QPushButton* remove =
        dialog->addButton(QStringLiteral("Remove Clip"), QMessageBox::DestructiveRole);
    QPushButton* cancel = dialog->addButton(QMessageBox::Cancel);
    dialog->setDefaultButton(cancel);
    dialog->setEscapeButton(cancel);
    connect(dialog, &QMessageBox::finished, this, [this, dialog, remove] {
        if (removing_ && dialog->clickedButton() == remove)
            studio_.removeAsset(*removing_);
        removing_.reset();
    });
    removalDialog_ = dialog;
    dialog->open();
}

} // namespace tavrin
