#include "views/settings/SettingsWindow.h"

#include "views/settings/AIProvidersSettingsPage.h"
#include "views/settings/ExportSettingsPage.h"
#include "views/settings/GeneralSettingsPage.h"
#include "views/settings/VoiceCaptionsSettingsPage.h"
#include "views/shared/SidebarBackground.h"
#include "views/shared/SidebarButton.h"
#include "views/shared/Spacing.h"
#include "views/shared/ToneLabel.h"
#include "views/shared/TypeScale.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrin {
namespace {

constexpr int kSidebarWidth = 180;

// A plain widget is read as a filler; this one is a window of its own.
QAccessibleInterface* makeInterface(const QString& className, QObject* object) {
    auto* window = qobject_cast<SettingsWindow*>(object);
    if (className != QLatin1String("tavrin::SettingsWindow") || !window)
        return nullptr;
    return new QAccessibleWidget(window, QAccessible::Window);
}

} // namespace

SettingsWindow::SettingsWindow(SettingsContext context, QWidget* parent)
    : QWidget(parent), context_(std::move(context)) {
    // Qt keeps a factory once, however often it is installed.
    QAccessible::installFactory(&makeInterface);
    setWindowTitle(QStringLiteral("Settings"));
    setMinimumSize(kMinimumSize);
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    columns->addWidget(makeSidebar());
    // A hairline in the palette's own mid tone, so it follows dark and light.
    auto* divider = new QWidget;
    divider->setFixedWidth(1);
    divider->setBackgroundRole(QPalette::Mid);
    divider->setAutoFillBackground(true);
    columns->addWidget(divider);
    columns->addWidget(makeContentColumn(), 1);
    selectTab(SettingsTab::general);
}

QWidget* SettingsWindow::makeSidebar() {
    auto* sidebar = new SidebarBackground;
    sidebar->setFixedWidth(kSidebarWidth + 2 * Spacing::section);
    auto* rows = new QVBoxLayout(sidebar);
    rows->setContentsMargins(Spacing::section, Spacing::page, Spacing::section, 0);
    rows->setSpacing(Spacing::snug);
    rows->addWidget(new ToneLabel(QStringLiteral("Settings"), TypeScale::title, QFont::Bold,
                                  SystemColor::primary));
    rows->addSpacing(Spacing::tight);
    rows->addWidget(new ToneLabel(QStringLiteral("LOCAL PREFERENCES"), TypeScale::micro,
                                  QFont::DemiBold, SystemColor::secondary));
    rows->addSpacing(Spacing::regular);
    for (const SettingsTab tab : allSettingsTabs()) {
        auto* button = new SidebarButton(settingsTabTitle(tab), settingsTabSymbol(tab));
        connect(button, &SidebarButton::clicked, this, [this, tab] { selectTab(tab); });
        buttons_.insert(tab, button);
        rows->addWidget(button);
    }
    rows->addStretch(1);
    return sidebar;
}

QWidget* SettingsWindow::makeContentColumn() {
    auto* column = new QWidget;
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    title_ = new ToneLabel(QString(), TypeScale::title, QFont::Bold, SystemColor::primary);
    title_->setContentsMargins(Spacing::pageSide, Spacing::page, Spacing::pageSide,
                               Spacing::section);
    stack->addWidget(title_);

    auto* scroller = new QScrollArea;
    // Not a stop of its own: Tab goes to the page's controls and scrolls them into view.
    scroller->setFocusPolicy(Qt::NoFocus);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* holder = new QWidget;
    pageStack_ = new QVBoxLayout(holder);
    pageStack_->setContentsMargins(Spacing::pageSide, 0, Spacing::pageSide, Spacing::page);
    pageStack_->setSpacing(0);
    // Keeps a short page at the top of a tall window.
    pageStack_->addStretch(1);
    scroller->setWidget(holder);
    stack->addWidget(scroller, 1);
    return column;
}

void SettingsWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Closed rather than minimised: what was typed and not saved goes with the window.
    if (!event->spontaneous())
        *typedKey_ = {};
}

void SettingsWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        return (void)close();
    QWidget::keyPressEvent(event);
}

QString SettingsWindow::title() const {
    return title_->text();
}

void SettingsWindow::selectTab(SettingsTab tab) {
    // The tab already shown keeps its page, with what the user typed and any running test.
    if (page_ && tab == tab_)
        return;
    tab_ = tab;
    title_->setText(settingsTabTitle(tab));
    for (auto button = buttons_.cbegin(); button != buttons_.cend(); ++button)
        button.value()->setSelected(button.key() == tab);
    delete page_;
    page_ = makePage(tab);
    pageStack_->insertWidget(0, page_);
}

QWidget* SettingsWindow::makePage(SettingsTab tab) {
    switch (tab) {
    case SettingsTab::general:
        return new GeneralSettingsPage(*context_.preferences, *context_.workspace,
                                       context_.chooseFolder);
    case SettingsTab::aiProviders:
        return new AIProvidersSettingsPage(*context_.preferences, context_.providers, typedKey_);
    case SettingsTab::voiceCaptions:
        return new VoiceCaptionsSettingsPage(*context_.preferences, context_.providers,
                                             context_.speechEngine);
    case SettingsTab::exportVideo:
        return new ExportSettingsPage(*context_.preferences, context_.chooseFolder);
    }
    return new QWidget;
}

} // namespace tavrin
