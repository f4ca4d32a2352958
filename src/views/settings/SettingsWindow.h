#pragma once

#include "views/settings/SettingsContext.h"
#include "views/settings/SettingsTab.h"
#include "views/settings/TypedKeyDraft.h"

#include <QMap>
#include <QWidget>

#include <memory>

class QLabel;
class QVBoxLayout;

namespace tavrin {

class SidebarButton;

// The content of the settings window: a sidebar with one row per tab and, beside it, the
// selected tab's title and page in a scrolling column. Every control writes its
// preference at once; there is no Save or Cancel. A page lives only while its tab is
// selected: choosing another tab builds its page afresh from the stored preferences. Only
// an API key typed and not saved outlives its page, in memory, until the window closes.
class SettingsWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize kMinimumSize{740, 620};
    static constexpr QSize kIdealSize{740, 690};

    // The context's collaborators must outlive the window.
    explicit SettingsWindow(SettingsContext context, QWidget* parent = nullptr);

    QSize sizeHint() const override { return kIdealSize; }

    SettingsTab tab() const { return tab_; }
    QString title() const;
    // The page of the selected tab.
    QWidget* page() const { return page_; }
    SidebarButton* sidebarButton(SettingsTab tab) const { return buttons_.value(tab); }

protected:
    void hideEvent(QHideEvent* event) override;
    // Escape closes the window, as it does a dialog.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* makeSidebar();
    QWidget* makeContentColumn();
    void selectTab(SettingsTab tab);
    QWidget* makePage(SettingsTab tab);

    SettingsContext context_;
    std::shared_ptr<TypedKeyDraft> typedKey_ = std::make_shared<TypedKeyDraft>();
    SettingsTab tab_ = SettingsTab::general;
    QMap<SettingsTab, SidebarButton*> buttons_;
    QLabel* title_ = nullptr;
    QVBoxLayout* pageStack_ = nullptr;
    QWidget* page_ = nullptr;
};

} // namespace tavrin
