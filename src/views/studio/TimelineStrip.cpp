#include "views/studio/TimelineStrip.h"

#include "model/CaptionKind.h"
#include "studio/StudioViewModel.h"
#include "views/shared/SectionLabel.h"
#include "views/shared/Spacing.h"
#include "views/shared/SymbolLabel.h"
#include "views/shared/ToneLabel.h"
#include "views/shared/TypeScale.h"
#include "views/studio/SegmentCard.h"
#include "views/studio/SegmentEditor.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrin {

namespace {

QString plural(qsizetype count, const QString& singular) {
    return QString::number(count) + singular + (count == 1 ? QString() : QStringLiteral("s"));
}
} // namespace

TimelineStrip::TimelineStrip(StudioViewModel& studio, QWidget* parent)
    : QWidget(parent), studio_(studio),
      summary_(new ToneLabel(QString(), TypeScale::note, QFont::Normal, SystemColor::secondary)),
      overlayLane_(new SymbolLabel(QStringLiteral("textformat"), QString(), TypeScale::note,
                                   QFont::Normal, SystemColor::secondary)),
      subtitleLane_(new SymbolLabel(QStringLiteral("captions.bubble"), QString(), TypeScale::note,
                                    QFont::Normal, SystemColor::secondary)),
      voiceoverLane_(new SymbolLabel(QStringLiteral("waveform"), QString(), TypeScale::note,
                                     QFont::Normal, SystemColor::secondary)),
      cardsArea_(new QScrollArea), cardRow_(new QHBoxLayout),
      empty_(new ToneLabel(tr("No cuts yet. Use Create Video, or add a clip from the Clips list."),
                           TypeScale::detail, QFont::Normal, SystemColor::secondary)),
      editor_(new SegmentEditor(studio)) {
    auto* row = new QWidget;
    row->setLayout(cardRow_);
    cardRow_->setContentsMargins(0, 0, 0, Spacing::compact);
    cardRow_->setSpacing(Spacing::snug);
    cardRow_->addStretch(1);
    cardsArea_->setWidget(row);
    cardsArea_->setWidgetResizable(true);
    cardsArea_->setFrameShape(QFrame::NoFrame);
    // Tab stops on the cards themselves, and the row scrolls to the one with the focus.
    cardsArea_->setFocusPolicy(Qt::NoFocus);
    cardsArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    cardsArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll bar here takes room of its own below the cards rather than lying over them.
    cardsArea_->setFixedHeight(
        std::max(kCardsHeight, SegmentCard::kHeight + Spacing::compact +
                                   cardsArea_->horizontalScrollBar()->sizeHint().height()));
    // The row shows through: the cards sit on the strip's own background.
    cardsArea_->viewport()->setAutoFillBackground(false);
    row->setAutoFillBackground(false);

    empty_->setAlignment(Qt::AlignCenter);
    empty_->setWordWrap(true);
    empty_->setMinimumHeight(kEmptyMinimumHeight);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(Spacing::section, Spacing::comfortable, Spacing::section,
                               Spacing::comfortable);
    layout->setSpacing(Spacing::regular);
    layout->addWidget(makeHeader());
    layout->addWidget(cardsArea_);
    layout->addWidget(empty_);
    layout->addWidget(editor_);

    connect(&studio_, &StudioViewModel::projectChanged, this, &TimelineStrip::showTimeline);
    connect(&studio_, &StudioViewModel::selectedSegmentIDChanged, this,
            &TimelineStrip::showTimeline);
    showTimeline();
}

QWidget* TimelineStrip::makeHeader() {
    auto* header = new QWidget;
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Spacing::regular);
    layout->addWidget(new SectionLabel(tr("Timeline")));
    layout->addWidget(summary_);
    layout->addStretch(1);
    auto* lanes = new QHBoxLayout;
    lanes->setSpacing(Spacing::comfortable);
    for (SymbolLabel* lane : {overlayLane_, subtitleLane_, voiceoverLane_})
        lanes->addWidget(lane);
    layout->addLayout(lanes);
    return header;
}

void TimelineStrip::showTimeline() {
    showHeader();
    showCards();
    showEditor();
}

void TimelineStrip::showHeader() {
    const StudioProject& project = studio_.project();
    const EditingTimeline& timeline = project.timeline;
    summary_->setText(plural(timeline.segments.size(), tr(" cut")) + QStringLiteral(" · ") +
                      QString::asprintf("%.1f s", timeline.totalDuration()));

    const auto countOf = [&timeline](CaptionKind kind) {
        return std::count_if(
            timeline.captions.begin(), timeline.captions.end(),
            [kind](const CaptionSegment& caption) { return caption.kind == kind; });
    };
    overlayLane_->setText(QString::number(countOf(CaptionKind::overlay)) + tr(" text"));
    subtitleLane_->setText(plural(countOf(CaptionKind::subtitle), tr(" caption")));
    const bool voiceover =
        project.voiceover.audioFile.has_value() && includesVoiceover(timeline.audio.mode);
    voiceoverLane_->setVisible(voiceover);
    voiceoverLane_->setText(tr("Voiceover ") +
                            QString::asprintf("%.1f s", project.voiceover.duration));
}

void TimelineStrip::showCards() {
    const StudioProject& project = studio_.project();
    const QList<VideoSegment>& segments = project.timeline.segments;
    // Cards are kept and refilled in place, so a click's own card is never deleted while it
    // is still delivering the click, and the row keeps its scroll position.
    while (cards_.size() > segments.size()) {
        SegmentCard* gone = cards_.takeLast();
        gone->hide();
        gone->deleteLater();
    }
    const qsizetype cardsBefore = cards_.size();
    while (cards_.size() < segments.size()) {
        auto* card = new SegmentCard;
        connect(card, &SegmentCard::clicked, this, [this, card] { cardClicked(card); });
        cardRow_->insertWidget(static_cast<int>(cards_.size()), card);
        cards_.append(card);
    }
    if (cards_.size() > cardsBefore)
        emit cardsAdded();
    const std::optional<QUuid>& selected = studio_.selectedSegmentID();
    for (qsizetype index = 0; index < segments.size(); ++index) {
        const VideoSegment& segment = segments[index];
        const std::optional<VideoAsset> asset = project.assetForID(segment.assetID);
        cards_[index]->setContent(segment, index, selected == segment.id,
                                  asset ? studio_.thumbnailURL(*asset) : std::nullopt);
    }
    cardsArea_->setVisible(!segments.isEmpty());
    empty_->setVisible(segments.isEmpty());
}

void TimelineStrip::showEditor() {
    const StudioProject& project = studio_.project();
    const std::optional<QUuid>& selected = studio_.selectedSegmentID();
    const QList<VideoSegment>& segments = project.timeline.segments;
    const auto segment =
        selected ? std::find_if(segments.begin(), segments.end(),
                                [&selected](const VideoSegment& s) { return s.id == *selected; })
                 : segments.end();
    const std::optional<VideoAsset> asset =
        segment != segments.end() ? project.assetForID(segment->assetID) : std::nullopt;
    if (asset)
        editor_->setSegment(*segment, *asset);
    editor_->setVisible(asset.has_value());
}

void TimelineStrip::cardClicked(SegmentCard* card) {
    const QUuid id = card->segment().id;
    const qsizetype index = card->index();
    studio_.setSelectedSegmentID(card->isSelected() ? std::nullopt : std::optional(id));
    studio_.seek(studio_.project().timeline.startTime(index) + kSeekInset);
}

} // namespace tavrin
