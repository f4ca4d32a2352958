#pragma once

#include "model/CaptionSegment.h"

#include <QWidget>

class QComboBox;
class QLabel;

namespace tavrin {

class CaptionTimeField;
class GrowingTextField;
class SymbolButton;
class SymbolLabel;

// The editor of one caption in the Captions tab: its kind, buttons to show it in the preview
// and to delete it, its text, its start and end times and, for a text overlay, its own
// position. It shows the caption given last and announces each edit as the whole edited
// caption with captionEdited(); the controller writes that into the project.
class CaptionEditor : public QWidget {
    Q_OBJECT
public:
    // The shortest caption the time fields leave.
    static constexpr double kMinimumLength = 0.3;

    explicit CaptionEditor(QWidget* parent = nullptr);

    // Shows the caption; `duration` is the latest end the "To" field accepts unless the
    // caption already ends later.
    void setCaption(const CaptionSegment& caption, double duration);
    const CaptionSegment& caption() const { return caption_; }
    // The caption's place in the list, counted from 1, as the controls' names give it.
    void setNumber(int number);

    SymbolLabel* kindLabel() const { return kind_; }
    SymbolButton* seekButton() const { return seek_; }
    SymbolButton* deleteButton() const { return delete_; }
    GrowingTextField* textField() const { return text_; }
    CaptionTimeField* fromField() const { return from_; }
    CaptionTimeField* toField() const { return to_; }
    QComboBox* positionPicker() const { return position_; }

signals:
    void captionEdited(const CaptionSegment& caption);
    void seekRequested();
    void deleteRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeHeader();
    QWidget* makeTimesRow();
    void connectControls();
    void edit(const std::function<void(CaptionSegment&)>& change);

    CaptionSegment caption_;
    double duration_ = 0;
    SymbolLabel* kind_;
    SymbolButton* seek_;
    SymbolButton* delete_;
    GrowingTextField* text_;
    CaptionTimeField* from_;
    CaptionTimeField* to_;
    QComboBox* position_;
    QLabel* positionTitle_ = nullptr;
};

} // namespace tavrin
