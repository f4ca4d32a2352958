#pragma once

#include "model/VideoSegment.h"

#include <QAbstractButton>
#include <QString>

#include <optional>

namespace tavrin {

class ThumbnailView;

// One cut in the timeline strip: the clip's thumbnail with the cut's number and length in
// its bottom corner, as wide as the cut is long (within limits), outlined in the accent
// colour while selected. Clicking emits clicked(); selection is set only by the caller.
class SegmentCard : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kHeight = 58;
    static constexpr int kMinimumWidth = 54;
    static constexpr int kMaximumWidth = 190;
    static constexpr double kWidthPerSecond = 16;

    explicit SegmentCard(QWidget* parent = nullptr);

    // index counts from 0; thumbnail is the path of the clip's still, if any.
    void setContent(const VideoSegment& segment, qsizetype index, bool selected,
                    const std::optional<QString>& thumbnail);

    const VideoSegment& segment() const { return segment_; }
    qsizetype index() const { return index_; }
    bool isSelected() const { return isChecked(); }
    ThumbnailView* thumbnail() const { return thumbnail_; }
    // The length as the face shows it ("3.0 s").
    QString lengthText() const;

    // 16 points a second, never narrower than 54 nor wider than 190; a cut whose length is
    // negative or not a number is as narrow as a card gets.
    static int widthForLength(double seconds);

    QSize sizeHint() const override;

protected:
    // The space bar plays and pauses even here, so it is passed on to the studio screen.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // A click never changes the selection by itself.
    void nextCheckState() override {}

private:
    double length() const;

    VideoSegment segment_;
    qsizetype index_ = 0;
    ThumbnailView* thumbnail_;
    QWidget* face_;
};

} // namespace tavrin
