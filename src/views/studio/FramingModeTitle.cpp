#include "views/studio/FramingModeTitle.h"

#include <QCoreApplication>

namespace tavrin {

QString framingModeTitle(FramingMode mode) {
    switch (mode) {
    case FramingMode::fitWithBackground:
        return QCoreApplication::translate("FramingMode", "Fit with background");
    case FramingMode::fit:
        return QCoreApplication::translate("FramingMode", "Fit");
    case FramingMode::fill:
        return QCoreApplication::translate("FramingMode", "Fill (crop)");
    }
    return {};
}

const QList<FramingMode>& framingPickerModes() {
    static const QList<FramingMode> modes{FramingMode::fitWithBackground, FramingMode::fit,
                                          FramingMode::fill};
    return modes;
}

} // namespace tavrin
