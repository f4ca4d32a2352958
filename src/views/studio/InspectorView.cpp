#include "views/studio/InspectorView.h"

#include "views/shared/Spacing.h"
#include "views/studio/VideoTab.h"

#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace tavrin {

InspectorView::InspectorView(StudioViewModel& studio, QWidget* parent)
    : QWidget(parent), tabBar_(new QTabBar), pages_(new QStackedWidget),
      videoTab_(new VideoTab(studio)) {
    tabBar_->setAccessibleName(QStringLiteral("Inspector"));
    tabBar_->setExpanding(true);
    tabBar_->setDocumentMode(true);
    tabBar_->setDrawBase(false);
    for (const Tab tab : allTabs())
        tabBar_->addTab(title(tab));
    pageWidgets_ = {videoTab_, new QWidget, new QWidget};
    for (QWidget* page : pageWidgets_)
        pages_->addWidget(makeScrollArea(page));
    connect(tabBar_, &QTabBar::currentChanged, this,
            [this](int index) { setTab(allTabs().value(index, Tab::video)); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QVBoxLayout;
    bar->setContentsMargins(Spacing::roomy, Spacing::roomy, Spacing::roomy, Spacing::roomy);
    bar->addWidget(tabBar_);
    column->addLayout(bar);
    column->addWidget(pages_, 1);
}

QString InspectorView::title(Tab tab) {
    return rawValue(tab);
}

std::optional<InspectorView::Tab> InspectorView::tabFromTitle(const QString& title) {
    return enumFromRaw<Tab>(title);
}

const QList<InspectorView::Tab>& InspectorView::allTabs() {
    return allEnumCases<Tab>();
}

void InspectorView::setTab(Tab tab) {
    if (tab == tab_)
        return;
    const int index = int(allTabs().indexOf(tab));
    tab_ = tab;
    tabBar_->setCurrentIndex(index);
    pages_->setCurrentIndex(index);
    emit tabChanged();
}

void InspectorView::setCaptionsTab(QWidget* page) {
    replacePage(Tab::captions, page);
}

void InspectorView::setVoiceoverTab(QWidget* page) {
    replacePage(Tab::voiceover, page);
}

QWidget* InspectorView::page(Tab tab) const {
    return pageWidgets_.value(allTabs().indexOf(tab));
}

QScrollArea* InspectorView::currentScrollArea() const {
    return qobject_cast<QScrollArea*>(pages_->currentWidget());
}

QScrollArea* InspectorView::makeScrollArea(QWidget* page) {
    auto* padding = new QWidget;
    auto* layout = new QVBoxLayout(padding);
    layout->setContentsMargins(Spacing::roomy, 0, Spacing::roomy, Spacing::section);
    layout->setSpacing(0);
    layout->addWidget(page);
    auto* scroll = new QScrollArea;
    // Not a stop of its own: Tab goes to the tab's controls and scrolls them into view.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidget(padding);
    return scroll;
}

void InspectorView::replacePage(Tab tab, QWidget* page) {
    const qsizetype index = allTabs().indexOf(tab);
    QWidget* old = pageWidgets_[index];
    QLayout* layout = old->parentWidget()->layout();
    // The layout hands back the item that held the old page, and it is ours to delete.
    delete layout->replaceWidget(old, page);
    delete old;
    pageWidgets_[index] = page;
}

} // namespace tavrin
