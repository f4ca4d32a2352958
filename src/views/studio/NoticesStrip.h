#pragma once

#include <QList>
#include <QWidget>

class QToolButton;
class QVBoxLayout;

namespace tavrin {

class StudioViewModel;
class ToneLabel;

// The controller's informational notes under the title bar, one wrapping line each, with a
// button that dismisses them all. Hidden while there are none.
class NoticesStrip : public QWidget {
    Q_OBJECT
public:
    explicit NoticesStrip(StudioViewModel& studio, QWidget* parent = nullptr);

    QList<ToneLabel*> lines() const { return lines_; }
    QToolButton* dismissButton() const { return dismiss_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showNotices();

    StudioViewModel& studio_;
    QVBoxLayout* lineStack_;
    QList<ToneLabel*> lines_;
    QToolButton* dismiss_;
};

} // namespace tavrin
