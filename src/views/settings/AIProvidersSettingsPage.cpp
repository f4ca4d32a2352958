#include "views/settings/AIProvidersSettingsPage.h"

#include "model/PreferenceKey.h"
#include "model/PreferenceStore.h"
#include "views/settings/CapabilityLine.h"
#include "views/settings/ConnectionStatusLine.h"
#include "views/settings/PreferenceBinding.h"
#include "views/settings/SettingsPageLayout.h"
#include "views/shared/DisclosureGroup.h"
#include "views/shared/LinkLabel.h"
#include "views/shared/PickerOptions.h"
#include "views/shared/Spacing.h"
#include "views/shared/ToneLabel.h"
#include "views/shared/TypeScale.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tavrin {
namespace {

constexpr int kPickerWidth = 220;
constexpr int kKeyFieldMaxWidth = 320;
constexpr int kCostPickerWidth = 90;
constexpr int kLanguagePickerWidth = 110;
constexpr int kModelFieldWidth = 200;
constexpr double kDefaultCostWarningUSD = 1.0;

const QString kStoredKeyPlaceholder =
    QStringLiteral("A key is saved. Paste a new one to replace it.");

struct CapabilityEntry {
    QString title;
    AICapability capability;
    QString note; // shown while missing; lines without one describe the selected provider
};

const QList<CapabilityEntry>& capabilityEntries() {
    static const QList<CapabilityEntry> entries{
        {QStringLiteral("Script generation"), AICapability::scriptGeneration, {}},
        {QStringLiteral("Video concept generation"), AICapability::conceptGeneration, {}},
        {QStringLiteral("Image/frame analysis"), AICapability::frameAnalysis, {}},
        {QStringLiteral("Speech transcription"), AICapability::transcription,
         QStringLiteral("Requires a compatible speech provider. Add an OpenAI API key.")},
        {QStringLiteral("Voiceover generation"), AICapability::voiceover,
         QStringLiteral("Requires a compatible voice provider. Add an OpenAI API key, or use the "
                        "free system voice in the Studio.")},
    };
    return entries;
}

// The card's content: a column of items at the card's text size.
QVBoxLayout* cardColumn(SettingsCard& card, int spacing) {
    card.setFont(systemFont(TypeScale::body));
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    card.contentLayout()->addLayout(column);
    return column;
}

// The width of the widest label, so the controls of labelled rows line up.
int labelColumnWidth(const QStringList& labels) {
    const QFontMetrics metrics(systemFont(TypeScale::body));
    int widest = 0;
    for (const QString& label : labels)
        widest = std::max(widest, metrics.horizontalAdvance(label));
    return widest;
}

// The label, then its control, on one line.
QWidget* labelledRow(const QString& label, QWidget* control, int labelWidth) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* title = new ToneLabel(label, TypeScale::body, QFont::Normal, SystemColor::primary);
    // One width for every title, so the controls after them start at one line.
    title->setFixedWidth(labelWidth);
    // Screen readers name the control after this label (a combo box by nothing else).
    title->setBuddy(control);
    line->addWidget(title);
    // A control that asks for the width gets it; others keep their own width at the left.
    const bool fills = control->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag;
    line->addWidget(control, fills ? 1 : 0);
    // Room a control does not take, even one that fills up to a most width, stays after it.
    line->addStretch(fills ? 0 : 1);
    return row;
}

// Tints the enabled button only; a disabled one keeps the style's dimmed look.
void tintButton(QPushButton& button, QPalette::ColorRole role, const QColor& color) {
    QPalette tinted = button.palette();
    tinted.setColor(QPalette::Active, role, color);
    tinted.setColor(QPalette::Inactive, role, color);
    button.setPalette(tinted);
}

} // namespace

AIProvidersSettingsPage::AIProvidersSettingsPage(PreferenceStore& preferences,
                                                 AIProviderManager providers,
                                                 std::shared_ptr<TypedKeyDraft> typedKey,
                                                 QWidget* parent)
    : QWidget(parent), preferences_(preferences), providers_(providers),
      setup_(new AIProviderSetup(preferences, std::move(providers), this)),
      typedKey_(std::move(typedKey)) {
    QVBoxLayout* page = makePageStack(*this);
    addProviderSection(*page);
    addSetupStepsSection(*page);
    addCapabilitiesSection(*page);
    addCostSection(*page);
    addSpeechModels(*page);

    connect(setup_, &AIProviderSetup::changed, this, &AIProvidersSettingsPage::showSetup);
    connect(setup_, &AIProviderSetup::storedKeysChanged, this,
            &AIProvidersSettingsPage::showCapabilities);
    followPreferences(this, preferences_, {PreferenceKey::aiProviderID}, [this] {
        showProvider();
        showCapabilities();
    });
    reloadKeepingTypedKey();
}

AIProvidersSettingsPage::~AIProvidersSettingsPage() {
    *typedKey_ = {setup_->providerID(), setup_->keyInput()};
}

void AIProvidersSettingsPage::reloadKeepingTypedKey() {
    const TypedKeyDraft typed = *typedKey_;
    setup_->reload();
    if (!typed.key.isEmpty() && typed.providerID == setup_->providerID())
        setup_->setKeyInput(typed.key);
}

void AIProvidersSettingsPage::addProviderSection(QVBoxLayout& page) {
    SettingsCard* card = addSection(page, QStringLiteral("Primary AI provider"));
    QVBoxLayout* column = cardColumn(*card, Spacing::roomy);
    const int labelWidth = labelColumnWidth({QStringLiteral("Provider"), QStringLiteral("API Key"),
                                             QStringLiteral("Model"), QStringLiteral("Status")});

    QComboBox* providerPicker = makePicker(kPickerWidth, QStringLiteral("Provider"));
    for (const AIProviderDescriptor& descriptor : AIProviderDescriptor::all())
        idNamePickerRow(*providerPicker, descriptor);
    bindTextPicker(*providerPicker, preferences_, PreferenceKey::aiProviderID,
                   AIProviderDescriptor::openAI().id);
    column->addWidget(labelledRow(QStringLiteral("Provider"), providerPicker, labelWidth));

    keyField_ = new QLineEdit;
    keyField_->setEchoMode(QLineEdit::Password);
    keyField_->setMaximumWidth(kKeyFieldMaxWidth);
    connect(keyField_, &QLineEdit::textEdited, setup_, &AIProviderSetup::setKeyInput);
    column->addWidget(labelledRow(QStringLiteral("API Key"), keyField_, labelWidth));

    modelPicker_ = makePicker(kPickerWidth, QStringLiteral("Model"));
    connect(modelPicker_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            setup_->setModel(modelPicker_->itemData(index).toString());
    });
    column->addWidget(labelledRow(QStringLiteral("Model"), modelPicker_, labelWidth));

    modelHint_ =
        makeNote(QStringLiteral("Test the connection to load the models your key can use."),
                 TypeScale::note);
    column->addWidget(modelHint_);

    testButton_ = new QPushButton(QStringLiteral("Test Connection"));
    saveButton_ = new QPushButton(QStringLiteral("Save"));
    removeButton_ = new QPushButton(QStringLiteral("Remove Key"));
    // Test Connection is the prominent action, Remove Key the destructive one.
    tintButton(*testButton_, QPalette::Button, systemColor(SystemColor::accent, palette()));
    tintButton(*testButton_, QPalette::ButtonText, Qt::white);
    tintButton(*removeButton_, QPalette::ButtonText, systemColor(SystemColor::red, palette()));
    connect(testButton_, &QPushButton::clicked, this, [this] {
        testing_ = true;
        setup_->testConnection();
    });
    connect(saveButton_, &QPushButton::clicked, setup_, &AIProviderSetup::saveKey);
    connect(removeButton_, &QPushButton::clicked, setup_, &AIProviderSetup::removeKey);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(Spacing::regular);
    for (QPushButton* button : {testButton_, saveButton_, removeButton_}) {
        button->setAutoDefault(false);
        buttons->addWidget(button, 0, Qt::AlignVCenter);
    }
    buttons->addStretch(1);
    column->addLayout(buttons);

    status_ = new ConnectionStatusLine;
    status_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    column->addWidget(labelledRow(QStringLiteral("Status"), status_, labelWidth));
}

void AIProvidersSettingsPage::addSetupStepsSection(QVBoxLayout& page) {
    SettingsCard* card = addSection(page, QStringLiteral("How to get an API key"));
    QVBoxLayout* column = cardColumn(*card, Spacing::compact);
    steps_ = new QVBoxLayout;
    steps_->setSpacing(Spacing::compact);
    column->addLayout(steps_);
    consoleLink_ = new LinkLabel;
    column->addWidget(consoleLink_);
    keyNote_ = makeNote(QString(), TypeScale::detail);
    column->addWidget(keyNote_);
}

void AIProvidersSettingsPage::addCapabilitiesSection(QVBoxLayout& page) {
    SettingsCard* card = addSection(page, QStringLiteral("Capabilities"));
    QVBoxLayout* column = cardColumn(*card, Spacing::regular);
    for (const CapabilityEntry& entry : capabilityEntries()) {
        auto* line = new CapabilityLine(entry.title, entry.note);
        capabilities_.append(line);
        column->addWidget(line);
    }
    column->addWidget(makeNote(QStringLiteral("Listed from each provider’s published features. A "
                                              "particular model may still decline a request."),
                               TypeScale::note));
}

void AIProvidersSettingsPage::addCostSection(QVBoxLayout& page) {
    SettingsCard* card = addSection(page, QStringLiteral("Cost and language"));

    const QString costTitle = QStringLiteral("Per-project cost warning");
    QComboBox* cost = makePicker(kCostPickerWidth, costTitle);
    addTaggedChoice(*cost, QStringLiteral("Off"), 0.0);
    for (const double dollars : {0.5, 1.0, 2.0, 5.0})
        addTaggedChoice(*cost, QString::asprintf("$%.2f", dollars), dollars);
    bindNumberPicker(*cost, preferences_, PreferenceKey::aiCostWarningUSD, kDefaultCostWarningUSD);
    addRow(*card,
           new SettingsRow(QStringLiteral("dollarsign.circle"), SystemColor::green, costTitle,
                           QStringLiteral("Warn before a request when a project’s estimated AI "
                                          "spend would pass this amount. Estimates use list "
                                          "prices where known; your provider’s bill is exact."),
                           cost));

    const QString languageTitle = QStringLiteral("Language for hooks and scripts");
    QComboBox* language = makePicker(kLanguagePickerWidth, languageTitle);
    for (const QString& choice :
         {QStringLiteral("Taglish"), QStringLiteral("Filipino"), QStringLiteral("English")})
        addTaggedChoice(*language, choice, choice);
    bindTextPicker(*language, preferences_, PreferenceKey::aiLanguage, QStringLiteral("Taglish"));
    addRow(*card,
           new SettingsRow(QStringLiteral("character.bubble"), SystemColor::blue, languageTitle,
                           QStringLiteral("What the AI writes in."), language));
}

void AIProvidersSettingsPage::addSpeechModels(QVBoxLayout& page) {
    auto* content = new QWidget;
    auto* fields = new QVBoxLayout(content);
    fields->setContentsMargins(0, Spacing::regular, 0, 0);
    fields->setSpacing(Spacing::regular);
    const int labelWidth =
        labelColumnWidth({QStringLiteral("Transcription"), QStringLiteral("Voiceover")});
    const auto addModelField = [&](const QString& label, const QString& key,
                                   const QString& fallback) {
        auto* field = new QLineEdit;
        field->setPlaceholderText(QStringLiteral("Model"));
        field->setAccessibleName(label);
        field->setFixedWidth(kModelFieldWidth);
        bindTextField(*field, preferences_, key, fallback);
        fields->addWidget(labelledRow(label, field, labelWidth));
    };
    addModelField(QStringLiteral("Transcription"), PreferenceKey::aiTranscriptionModel,
                  QStringLiteral("gpt-transcribe"));
    addModelField(QStringLiteral("Voiceover"), PreferenceKey::aiSpeechModel,
                  QStringLiteral("gpt-realtime-2.1-mini"));
    fields->addWidget(makeNote(
        QStringLiteral("OpenAI model names used for captions and voiceover. By default Tavrin "
                       "uses gpt-transcribe for captions and gpt-realtime-2.1-mini for "
                       "voiceover. OpenAI retires tts-1, tts-1-hd and gpt-4o-mini-tts on 6 "
                       "January 2027, gpt-realtime and gpt-realtime-mini on 20 January, and "
                       "whisper-1, gpt-4o-transcribe and gpt-4o-mini-transcribe on 26 February; "
                       "a name stored here stops working then. Clear either field to use its "
                       "default again. "
                       "Only whisper-1 returns caption timing of its own."),
        TypeScale::note));
    auto* group =
        new DisclosureGroup(QStringLiteral("Speech models (advanced)"), TypeScale::body, content);
    group->setFont(systemFont(TypeScale::body));
    page.addWidget(group);
}

void AIProvidersSettingsPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Restoring a minimised window shows its pages again, spontaneously; the user never left
    // them, so what was typed stays.
    if (!event->spontaneous())
        reloadKeepingTypedKey();
}

void AIProvidersSettingsPage::showSetup() {
    if (keyField_->text() != setup_->keyInput())
        keyField_->setText(setup_->keyInput());
    const AIProviderDescriptor provider = setup_->currentProvider();
    keyField_->setPlaceholderText(setup_->hasStoredKey() ? kStoredKeyPlaceholder
                                                         : provider.keyHint);
    keyField_->setAccessibleName(QStringLiteral("API key for ") + provider.name);
    showModelChoices();
    modelHint_->setVisible(setup_->models().isEmpty());
    testButton_->setEnabled(setup_->canTestConnection());
    saveButton_->setEnabled(setup_->canSaveKey());
    removeButton_->setEnabled(setup_->canRemoveKey());
    status_->setState(setup_->state());
    // The test disables its own button; once it has ended the focus comes back to it, next
    // to the status line that says how it went.
    if (testing_ && setup_->state().kind != ConnectionState::Kind::testing) {
        testing_ = false;
        if (testButton_->isEnabled())
            testButton_->setFocus(Qt::OtherFocusReason);
    }
}

void AIProvidersSettingsPage::showModelChoices() {
    const QSignalBlocker quiet(modelPicker_);
    modelPicker_->clear();
    const QString& model = setup_->model();
    const QList<AIModelInfo>& models = setup_->models();
    const bool listed = std::any_of(models.cbegin(), models.cend(),
                                    [&model](const AIModelInfo& info) { return info.id == model; });
    // The chosen model stays visible even when the loaded list does not offer it.
    if (!listed)
        addTaggedChoice(*modelPicker_, model, model);
    for (const AIModelInfo& info : models)
        idNamePickerRow(*modelPicker_, info.id, info.displayName);
    fitPopupToChoices(*modelPicker_);
    selectPickerTag(*modelPicker_, model);
}

void AIProvidersSettingsPage::showProvider() {
    const AIProviderDescriptor provider = setup_->currentProvider();
    while (QLayoutItem* item = steps_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (qsizetype index = 0; index < provider.setupSteps.size(); ++index) {
        steps_->addWidget(
            makeNote(QStringLiteral("%1. %2").arg(index + 1).arg(provider.setupSteps[index]),
                     TypeScale::body, false));
    }
    consoleLink_->setLink(provider.consoleURL, QStringLiteral("Open the ") + provider.name +
                                                   QStringLiteral(" API console"));
    keyNote_->setText(QStringLiteral("API usage is paid for separately and may cost money. A "
                                     "ChatGPT or Claude subscription does not necessarily include "
                                     "API usage. Tavrin never asks for your account password; it "
                                     "only needs the API key, which is stored in this computer’s "
                                     "keyring and sent only to ") +
                      provider.name + '.');
}

void AIProvidersSettingsPage::showCapabilities() {
    const AIProviderDescriptor provider = setup_->currentProvider();
    const QList<CapabilityEntry>& entries = capabilityEntries();
    for (qsizetype index = 0; index < entries.size(); ++index) {
        const CapabilityEntry& entry = entries[index];
        // Lines with a note ask whether any provider with a stored key can do the work.
        const bool available = entry.note.isEmpty()
                                   ? provider.capabilities.contains(entry.capability)
                                   : providers_.providerForCapability(entry.capability).has_value();
        capabilities_[index]->setAvailable(available);
    }
}

} // namespace tavrin
