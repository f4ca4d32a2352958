#include "model/ValueEquality.h"

namespace tavrin {

bool textsEqual(const QString& a, const QString& b) {
    // Most texts are equal as they stand; only a difference needs the normal form.
    return a == b ||
           a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

} // namespace tavrin
