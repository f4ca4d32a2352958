/*
 * Shows a column of row widgets in a vertically scrolling area, rebuilt whole on each change.
 */
#include "app/PageList.h"

#include <QVBoxLayout>

namespace tavrin {

namespace {
constexpr int kSideMargin = 28;
constexpr int kBottomMargin = 20;
constexpr int kRowSpacing = 8;
} // namespace

PageList::PageList(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
}

void PageList::setRows(const QList<QWidget*>& rows) {
    // setWidget would delete the old holder at once; taking it out first lets deleteLater put that
    // off.
    if (QWidget* old = takeWidget())
        old->deleteLater();
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(kSideMargin, 0, kSideMargin, kBottomMargin);
    layout->setSpacing(kRowSpacing);
    for (QWidget* row : rows)
        layout->addWidget(row);
    // Takes the spare height, so a few rows stay at the top.
    layout->addStretch(1);
    setWidget(holder);
}

} // namespace tavrin
