#pragma once

#include <QList>
#include <QWidget>

class QHBoxLayout;
class QScrollArea;

namespace tavrin {

class SegmentCard;
class SegmentEditor;
class StudioViewModel;
class SymbolLabel;
class ToneLabel;

// The bottom of the studio's left column: a summary of the edit, the cuts as a row of cards
// in playback order (click to select one and move the playhead to it), and under them the
// editor of the selected cut. It keeps nothing of its own: it redraws from the controller's
// project and selection whenever either changes.
class TimelineStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCardsHeight = 70;
    static constexpr int kEmptyMinimumHeight = 58;
    // Just inside the cut, so the playhead lands on its first picture, not the one before.
    static constexpr double kSeekInset = 0.01;

    explicit TimelineStrip(StudioViewModel& studio, QWidget* parent = nullptr);

    ToneLabel* summaryLabel() const { return summary_; }
    SymbolLabel* overlayLane() const { return overlayLane_; }
    SymbolLabel* subtitleLane() const { return subtitleLane_; }
    SymbolLabel* voiceoverLane() const { return voiceoverLane_; }
    QScrollArea* cardsArea() const { return cardsArea_; }
    const QList<SegmentCard*>& cards() const { return cards_; }
    ToneLabel* emptyMessage() const { return empty_; }
    // Shown exactly while the selection names a cut of the timeline whose clip is there.
    SegmentEditor* editor() const { return editor_; }

signals:
    // Cards were added after the rest of the window was made: their place in the Tab order
    // is to be set again.
    void cardsAdded();

private:
    QWidget* makeHeader();
    void showTimeline();
    void showHeader();
    void showCards();
    void showEditor();
    void cardClicked(SegmentCard* card);

    StudioViewModel& studio_;
    ToneLabel* summary_;
    SymbolLabel* overlayLane_;
    SymbolLabel* subtitleLane_;
    SymbolLabel* voiceoverLane_;
    QScrollArea* cardsArea_;
    QHBoxLayout* cardRow_;
    QList<SegmentCard*> cards_;
    ToneLabel* empty_;
    SegmentEditor* editor_;
};

} // namespace tavrin
