#include "views/studio/ClipRow.h"

#include "studio/StudioViewModel.h"
#include "views/shared/CornerRadius.h"
#include "views/shared/ElidedLabel.h"
#include "views/shared/LaidOutText.h"
#include "views/shared/SmallButton.h"
#include "views/shared/Spacing.h"
#include "views/shared/SymbolLabel.h"
#include "views/shared/ThumbnailView.h"
#include "views/shared/ToneLabel.h"
#include "views/shared/TypeScale.h"
#include "views/studio/StudioTaskStarters.h"
#include "views/studio/SymbolButton.h"
#include "views/studio/VideoTabTexts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tavrin {

namespace {
// Also the least gap between the texts and the buttons.
constexpr QSize kThumbnailSize(30, 42);
constexpr double kButtonSymbolPoints = 13;
} // namespace

ClipRow::ClipRow(StudioViewModel& studio, VideoAsset clip, RecordingsChooser chooseRecordings,
                 QWidget* parent)
    : QWidget(parent), studio_(studio), clip_(std::move(clip)),
      chooseRecordings_(std::move(chooseRecordings)), thumbnail_(new ThumbnailView),
      name_(new ElidedLabel({}, TypeScale::detail, QFont::Medium, SystemColor::primary)),
      missing_(new SymbolLabel(QStringLiteral("exclamationmark.triangle.fill"),
                               QStringLiteral("File not found"), TypeScale::note, QFont::Normal,
                               SystemColor::orange)),
      details_(new ToneLabel({}, TypeScale::note, QFont::Normal, SystemColor::secondary)),
      audio_(new SymbolLabel({}, {}, TypeScale::note, QFont::Normal, SystemColor::secondary)),
      relink_(new SmallButton(QStringLiteral("Relink…"))),
      add_(new SymbolButton(QStringLiteral("plus.rectangle.on.rectangle"), SystemColor::accent,
                            kButtonSymbolPoints)),
      remove_(new SymbolButton(QStringLiteral("minus.circle"), SystemColor::accent,
                               kButtonSymbolPoints)) {
    thumbnail_->setFixedSize(kThumbnailSize);
    // The inspector is narrow: the orientation goes onto a line of its own rather than being
    // cut short.
    details_->setWordWrap(true);
    thumbnail_->setCornerRadius(CornerRadius::clipThumbnail);

    auto* text = new QVBoxLayout;
    text->setSpacing(Spacing::tight);
    text->addWidget(name_);
    text->addWidget(missing_);
    text->addWidget(details_);
    text->addWidget(audio_);

    connect(relink_, &QPushButton::clicked, this, &ClipRow::relink);
    add_->setToolTip(QStringLiteral("Add this clip to the end of the timeline"));
    connect(add_, &SymbolButton::clicked, this, [this] { studio_.addClipToTimeline(clip_); });
    remove_->setToolTip(QStringLiteral("Remove this clip from the project"));
    connect(remove_, &SymbolButton::clicked, this, &ClipRow::removeRequested);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Spacing::regular);
    row->addWidget(thumbnail_, 0, Qt::AlignVCenter);
    row->addLayout(text, 1);
    row->addWidget(relink_, 0, Qt::AlignVCenter);
    row->addWidget(add_, 0, Qt::AlignVCenter);
    row->addWidget(remove_, 0, Qt::AlignVCenter);
    setClip(clip_);
}

void ClipRow::setClip(VideoAsset clip) {
    clip_ = std::move(clip);
    const bool missing = studio_.isAssetMissing(clip_);
    thumbnail_->setUrl(studio_.thumbnailURL(clip_));
    name_->setFullText(clip_.originalFilename);
    missing_->setVisible(missing);
    details_->setVisible(!missing);
    audio_->setVisible(!missing);
    details_->setText(clipDetailsText(clip_));
    audio_->setText(clip_.hasAudio ? QStringLiteral("Has audio") : QStringLiteral("No audio"));
    audio_->setSymbol(clip_.hasAudio ? QStringLiteral("speaker.wave.2")
                                     : QStringLiteral("speaker.slash"));
    relink_->setVisible(missing);
    add_->setVisible(!missing);
    // The buttons' names hold the start of a name too long to lay out, like the row.
    const QString name = laidOutText(clip_.originalFilename);
    add_->setAccessibleName(QStringLiteral("Add ") + name + QStringLiteral(" to timeline"));
    remove_->setAccessibleName(QStringLiteral("Remove ") + name + QStringLiteral(" from project"));
    relink_->setAccessibleName(QStringLiteral("Relink ") + name);
}

bool ClipRow::showsMissing() const {
    return !missing_->isHidden();
}

QString ClipRow::detailsText() const {
    return details_->text();
}

QString ClipRow::audioText() const {
    return audio_->text();
}

QString ClipRow::audioSymbol() const {
    return audio_->symbol();
}

void ClipRow::relink() {
    const std::optional<QStringList> chosen = chooseRecordings_(window(), false);
    if (!chosen || chosen->isEmpty())
        return;
    startRelinkAsset(studio_, clip_, chosen->first());
}

} // namespace tavrin
