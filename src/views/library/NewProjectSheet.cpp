#include "views/library/NewProjectSheet.h"

#include "async/MainTask.h"
#include "model/PreferenceKey.h"
#include "model/Preferences.h"
#include "studio/AppState.h"
#include "views/shared/CornerRadius.h"
#include "views/shared/ProminentButton.h"
#include "views/shared/Spacing.h"
#include "views/shared/SystemFont.h"
#include "views/shared/ToneLabel.h"
#include "views/shared/TypeScale.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace tavrin {

namespace {
constexpr int kWidth = 460;
constexpr int kContentWidth = kWidth - 2 * Spacing::sheet;
constexpr int kEditorHeight = 64;

// Fields and the description editor get a visible rounded border on the dark palette too,
// where the style's own frame nearly vanishes; the colours follow the palette.
const QString kFieldObjectName = QStringLiteral("newProjectField");
const QString kFieldStyle =
    QStringLiteral("#newProjectField { border: 1px solid palette(mid); border-radius: %1px;"
                   " padding: 3px 4px; background: palette(base); }"
                   "#newProjectField:focus { border-color: palette(highlight); }")
        .arg(CornerRadius::field);

ToneLabel* groupLabel(const QString& text) {
    return new ToneLabel(text, TypeScale::detail, QFont::Medium, SystemColor::primary);
}

ToneLabel* note(const QString& text) {
    auto* label = new ToneLabel(text, TypeScale::note, QFont::Normal, SystemColor::secondary);
    label->setWordWrap(true);
    // As wide as the sheet's column, so the sheet is as tall as the wrapped lines need.
    label->setFixedWidth(kContentWidth);
    return label;
}

// Runs on after the sheet is gone: closing the sheet does not stop a creation.
MainTask createThenDismiss(QPointer<AppState> app, QString name, ProductDetails product,
                           QStringList videoPaths, QPointer<NewProjectSheet> sheet) {
    if (app)
        co_await app->createProject(std::move(name), std::move(product), std::move(videoPaths));
    if (sheet)
        sheet->accept();
}
} // namespace

QString NewProjectSheet::trimmedName(const QString& name) {
    const auto isBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype start = 0;
    qsizetype end = name.size();
    while (start < end && isBlank(name[start]))
        ++start;
    while (end > start && isBlank(name[end - 1]))
        --end;
    return name.mid(start, end - start);
}

NewProjectSheet::NewProjectSheet(AppState& app, RecordingsChooser chooseRecordings, QWidget* parent)
    : QDialog(parent), app_(app),
      chooseRecordings_(chooseRecordings ? std::move(chooseRecordings)
                                         : recordingsChooser(app.services().preferences)) {
    setWindowTitle(QStringLiteral("New Project"));
    setStyleSheet(kFieldStyle);

    name_ = new QLineEdit;
    productName_ = new QLineEdit;
    link_ = new QLineEdit;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(Spacing::sheet, Spacing::sheet, Spacing::sheet, Spacing::sheet);
    layout->setSpacing(Spacing::loose);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(new ToneLabel(QStringLiteral("New Project"), TypeScale::title, QFont::Bold,
                                    SystemColor::primary));
    layout->addLayout(labeledField(QStringLiteral("Project Name"), name_,
                                   QStringLiteral("Mini Portable Fan Review")));
    layout->addLayout(labeledField(QStringLiteral("Product Name"), productName_,
                                   QStringLiteral("Rechargeable Mini Fan")));
    layout->addLayout(makeDescriptionGroup());
    layout->addLayout(labeledField(QStringLiteral("Product Link (optional)"), link_,
                                   QStringLiteral("https://shopee.ph/product/…")));
    layout->addLayout(makeVideoSourceGroup());
    layout->addLayout(makeButtonRow());

    connect(&app_.preferences(), &PreferenceStore::changed, this, [this](const QString& key) {
        if (key == PreferenceKey::copyOnImport)
            showCopyOnImport();
    });
    showVideoCount();
    showCopyOnImport();
}

QLayout* NewProjectSheet::labeledField(const QString& label, QLineEdit* field,
                                       const QString& placeholder) {
    field->setObjectName(kFieldObjectName);
    field->setPlaceholderText(placeholder);
    field->setAccessibleName(label);
    auto* group = new QVBoxLayout;
    group->setSpacing(Spacing::snug);
    group->addWidget(groupLabel(label));
    group->addWidget(field);
    return group;
}

QLayout* NewProjectSheet::makeDescriptionGroup() {
    details_ = new QPlainTextEdit;
    details_->setObjectName(kFieldObjectName);
    details_->setFont(systemFont(TypeScale::body));
    details_->setFixedHeight(kEditorHeight);
    details_->setTabChangesFocus(true);
    details_->setAccessibleName(QStringLiteral("Product description"));

    auto* group = new QVBoxLayout;
    group->setSpacing(Spacing::snug);
    group->addWidget(groupLabel(QStringLiteral("Product Description (optional)")));
    group->addWidget(details_);
    group->addWidget(note(QStringLiteral("Features and benefits. The AI uses only what you write "
                                         "here; it never looks up the product online.")));
    return group;
}

QLayout* NewProjectSheet::makeVideoSourceGroup() {
    importButton_ = new QPushButton(QStringLiteral("Import Videos…"));
    importButton_->setAutoDefault(false);
    connect(importButton_, &QPushButton::clicked, this, &NewProjectSheet::importVideos);
    videoCount_ =
        new ToneLabel(QString(), TypeScale::detail, QFont::Normal, SystemColor::secondary);

    copyToggle_ = new QCheckBox(QStringLiteral("Copy videos into the project folder"));
    copyToggle_->setFont(systemFont(TypeScale::smallControl));
    connect(copyToggle_, &QCheckBox::toggled, this,
            [this](bool copy) { app_.preferences().setValue(PreferenceKey::copyOnImport, copy); });
    copyExplanation_ = note(QString());

    auto* chooser = new QHBoxLayout;
    chooser->addWidget(importButton_);
    chooser->addWidget(videoCount_, 1);

    auto* group = new QVBoxLayout;
    group->setSpacing(Spacing::compact);
    group->addWidget(groupLabel(QStringLiteral("Video Source")));
    group->addLayout(chooser);
    group->addWidget(copyToggle_);
    group->addWidget(copyExplanation_);
    return group;
}

QLayout* NewProjectSheet::makeButtonRow() {
    cancelButton_ = new QPushButton(QStringLiteral("Cancel"));
    cancelButton_->setAutoDefault(false);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    createButton_ = new ProminentButton(QStringLiteral("Create Project"));
    createButton_->setDefault(true);
    connect(createButton_, &QPushButton::clicked, this, &NewProjectSheet::submitNewProject);

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(cancelButton_);
    row->addWidget(createButton_);
    return row;
}

void NewProjectSheet::importVideos() {
    if (std::optional<QStringList> chosen = chooseRecordings_(this, true)) {
        videoPaths_ = *chosen;
        showVideoCount();
    }
}

QString NewProjectSheet::videoCountText() const {
    return videoCount_->text();
}

QString NewProjectSheet::copyExplanation() const {
    return copyExplanation_->text();
}

void NewProjectSheet::showVideoCount() {
    const qsizetype count = videoPaths_.size();
    videoCount_->setText(count == 0 ? QStringLiteral("MOV or MP4. You can add more later.")
                                    : QString::number(count) + QStringLiteral(" video") +
                                          (count == 1 ? QString() : QStringLiteral("s")) +
                                          QStringLiteral(" selected"));
}

void NewProjectSheet::showCopyOnImport() {
    const bool copy = Preferences::copyOnImport(app_.preferences());
    {
        const QSignalBlocker blocker(copyToggle_);
        copyToggle_->setChecked(copy);
    }
    copyExplanation_->setText(
        copy ? QStringLiteral("Uses more disk space, but the project keeps working if the "
                              "originals are moved or deleted.")
             : QStringLiteral("Videos stay where they are and are not duplicated. Keep the "
                              "originals available."));
}

void NewProjectSheet::submitNewProject() {
    if (isCreating_)
        return;
    isCreating_ = true;
    createButton_->setText(QStringLiteral("Creating…"));
    createButton_->setEnabled(false);
    const ProductDetails product{productName_->text(), details_->toPlainText(), link_->text()};
    createThenDismiss(QPointer(&app_), trimmedName(name_->text()), product, videoPaths_,
                      QPointer(this));
}

} // namespace tavrin
