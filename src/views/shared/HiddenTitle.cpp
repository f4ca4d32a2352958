#include "views/shared/HiddenTitle.h"

#include <QComboBox>
#include <QLabel>

namespace tavrin {

QLabel* addHiddenTitle(QComboBox& picker, const QString& title) {
    auto* label = new QLabel(title, picker.parentWidget());
    label->setTextFormat(Qt::PlainText);
    label->setBuddy(&picker);
    label->hide();
    return label;
}

} // namespace tavrin
