#pragma once

#include "model/RawValueTable.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QScrollArea;
class QStackedWidget;
class QTabBar;
class QVBoxLayout;

namespace tavrin {

class StudioViewModel;
class VideoTab;

// The right-hand column of the studio: a tab bar choosing Video, Captions or Voiceover, and
// below it the chosen tab in a vertical scroll area. Each tab's page is laid out as one
// column whose blocks stand Spacing::section apart; the inspector pads it. It opens on Video.
class InspectorView : public QWidget {
    Q_OBJECT
public:
    // The tabs in their order; each one's raw value is its title. Never stored.
    enum class Tab { video, captions, voiceover };

    explicit InspectorView(StudioViewModel& studio, QWidget* parent = nullptr);

    static QString title(Tab tab);
    // Exactly the three titles give a tab.
    static std::optional<Tab> tabFromTitle(const QString& title);
    static const QList<Tab>& allTabs();

    Tab tab() const { return tab_; }
    void setTab(Tab tab);

    // Puts the page of the Captions or Voiceover tab in place of the empty one the inspector
    // starts with, and takes ownership of it. The page should have no margins of its own.
    void setCaptionsTab(QWidget* page);
    void setVoiceoverTab(QWidget* page);

    VideoTab& videoTab() const { return *videoTab_; }
    QTabBar& tabBar() const { return *tabBar_; }
    // The page shown for a tab.
    QWidget* page(Tab tab) const;
    // The scroll area showing the chosen tab.
    QScrollArea* currentScrollArea() const;

signals:
    void tabChanged();

private:
    QScrollArea* makeScrollArea(QWidget* page);
    void replacePage(Tab tab, QWidget* page);

    Tab tab_ = Tab::video;
    QTabBar* tabBar_;
    QStackedWidget* pages_;
    QList<QWidget*> pageWidgets_;
    VideoTab* videoTab_;
};

template <> struct RawValues<InspectorView::Tab> {
    static constexpr std::pair<InspectorView::Tab, const char*> entries[]{
        {InspectorView::Tab::video, "Video"},
        {InspectorView::Tab::captions, "Captions"},
        {InspectorView::Tab::voiceover, "Voiceover"},
    };
};

} // namespace tavrin
