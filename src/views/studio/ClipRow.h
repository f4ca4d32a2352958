#pragma once

#include "model/VideoAsset.h"
#include "views/shared/RecordingsChooser.h"

#include <QWidget>

namespace tavrin {

class ElidedLabel;
class StudioViewModel;
class SmallButton;
class SymbolButton;
class SymbolLabel;
class ThumbnailView;
class ToneLabel;

// One imported recording in the Clips card: its thumbnail, name and details (or that its
// file cannot be found), a button to add it to the timeline (or to relink it when missing)
// and a button to remove it. Removal is the owner's to confirm: the row only asks for it.
class ClipRow : public QWidget {
    Q_OBJECT
public:
    ClipRow(StudioViewModel& studio, VideoAsset clip, RecordingsChooser chooseRecordings,
            QWidget* parent = nullptr);

    const VideoAsset& clip() const { return clip_; }
    // Shows the clip as given and asks the controller again whether its file is missing.
    void setClip(VideoAsset clip);

    bool showsMissing() const;
    QString detailsText() const;
    // The details line as shown: whole, on a second line when the row is narrow.
    ToneLabel* detailsLabel() const { return details_; }
    QString audioText() const;
    QString audioSymbol() const;
    SmallButton& relinkButton() const { return *relink_; }
    SymbolButton& addButton() const { return *add_; }
    SymbolButton& removeButton() const { return *remove_; }
    ThumbnailView& thumbnail() const { return *thumbnail_; }

signals:
    void removeRequested();

private:
    void relink();

    StudioViewModel& studio_;
    VideoAsset clip_;
    RecordingsChooser chooseRecordings_;
    ThumbnailView* thumbnail_;
    ElidedLabel* name_;
    SymbolLabel* missing_;
    ToneLabel* details_;
    SymbolLabel* audio_;
    SmallButton* relink_;
    SymbolButton* add_;
    SymbolButton* remove_;
};

} // namespace tavrin
