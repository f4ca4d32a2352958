#include "views/settings/SegmentedPicker.h"

#include "views/shared/PickerOptions.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>

namespace tavrin {

SegmentedPicker::SegmentedPicker(QWidget* parent)
    : QWidget(parent), layout_(new QHBoxLayout(this)), group_(new QButtonGroup(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    group_->setExclusive(true);
    connect(group_, &QButtonGroup::idClicked, this, [this](int index) { emit chosen(tag(index)); });
}

void SegmentedPicker::addChoice(const QString& label, const QVariant& tag) {
    auto* button = new QPushButton(label, this);
    button->setCheckable(true);
    // One of a set: read as a radio button, not as a check box of its own. The group, not
    // this flag, keeps the choice single.
    button->setAutoExclusive(true);
    button->setFocusPolicy(Qt::TabFocus);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The chosen segment is drawn in the accent colour, as selection is elsewhere.
    connect(button, &QPushButton::toggled, button, [button](bool checked) {
        QPalette look = button->parentWidget()->palette();
        if (checked) {
            look.setColor(QPalette::Button, look.color(QPalette::Highlight));
            look.setColor(QPalette::ButtonText, look.color(QPalette::HighlightedText));
        }
        button->setPalette(look);
    });
    group_->addButton(button, int(buttons_.size()));
    layout_->addWidget(button);
    buttons_.append(button);
    tags_.append(tag);
}

QString SegmentedPicker::label(int index) const {
    QAbstractButton* found = button(index);
    return found ? found->text() : QString();
}

QVariant SegmentedPicker::currentTag() const {
    const int checked = group_->checkedId();
    return checked >= 0 ? tag(checked) : QVariant();
}

void SegmentedPicker::setCurrentTag(const QVariant& wanted) {
    // An exclusive group cannot uncheck its last button, so it lets go while choosing.
    group_->setExclusive(false);
    for (int index = 0; index < count(); ++index)
        buttons_[index]->setChecked(samePickerTag(tags_[index], wanted));
    group_->setExclusive(true);
}

} // namespace tavrin
