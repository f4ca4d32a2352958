#pragma once

#include <QList>
#include <QVariant>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QHBoxLayout;

namespace tavrin {

// A row of joined buttons of which at most one is chosen, each tagged like a picker
// choice. Shows no choice when the current tag names none.
class SegmentedPicker : public QWidget {
    Q_OBJECT

public:
    explicit SegmentedPicker(QWidget* parent = nullptr);

    void addChoice(const QString& label, const QVariant& tag);
    int count() const { return int(buttons_.size()); }
    QString label(int index) const;
    QVariant tag(int index) const { return tags_.value(index); }
    QAbstractButton* button(int index) const { return buttons_.value(index); }

    // The chosen tag, or an invalid value when nothing is chosen.
    QVariant currentTag() const;
    // Chooses the button tagged `tag` without emitting `chosen`.
    void setCurrentTag(const QVariant& tag);

signals:
    // The user chose the button with this tag.
    void chosen(const QVariant& tag);

private:
    QHBoxLayout* layout_;
    QButtonGroup* group_;
    QList<QAbstractButton*> buttons_;
    QList<QVariant> tags_;
};

} // namespace tavrin
