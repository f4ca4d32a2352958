#include "views/shared/SystemFont.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>

namespace tavrin {

QFont systemFont(double points, QFont::Weight weight) {
    QFont font = QApplication::font();
    // The sizes the screens give are layout units, the same as the widgets' pixels, so
    // text keeps its proportion to the spacing around it.
    font.setPixelSize(qMax(1, qRound(points)));
    font.setWeight(weight);
    return font;
}

QFont monospacedSystemFont(double points, QFont::Weight weight) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(qMax(1, qRound(points)));
    font.setWeight(weight);
    return font;
}

QFont trackedSystemFont(double points, QFont::Weight weight, double tracking) {
    QFont font = systemFont(points, weight);
    font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return font;
}

int symbolPixelSize(double points) {
    return QFontInfo(systemFont(points)).pixelSize();
}

} // namespace tavrin
