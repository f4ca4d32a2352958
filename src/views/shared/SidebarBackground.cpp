#include "views/shared/SidebarBackground.h"

#include "views/shared/Opacity.h"
#include "views/shared/SystemColor.h"

#include <QPainter>

namespace tavrin {

SidebarBackground::SidebarBackground(QWidget* parent) : QWidget(parent) {}

void SidebarBackground::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.fillRect(rect(), withOpacity(Qt::black, Opacity::sidebarShade));
}

} // namespace tavrin
