#pragma once

#include "model/FramingMode.h"

#include <QList>
#include <QString>

namespace tavrin {

// How framing pickers name a framing mode ("Fill (crop)").
QString framingModeTitle(FramingMode mode);

// The modes in the order framing pickers offer them.
const QList<FramingMode>& framingPickerModes();

} // namespace tavrin
