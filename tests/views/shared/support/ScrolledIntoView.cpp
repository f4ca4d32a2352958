#include "views/shared/support/ScrolledIntoView.h"

#include <QScrollArea>
#include <QWidget>

namespace tavrin::testing {

bool isScrolledIntoView(const QWidget& widget) {
    for (QWidget* up = widget.parentWidget(); up && !up->isWindow(); up = up->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(up);
        if (!area)
            continue;
        const QRect shown(widget.mapTo(area->viewport(), QPoint()), widget.size());
        if (!area->viewport()->rect().contains(shown))
            return false;
    }
    return true;
}

} // namespace tavrin::testing
