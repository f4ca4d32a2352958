#pragma once

#include "views/shared/UrlOpener.h"

#include <QDesktopServices>
#include <QWidget>

#include <memory>

class QStackedWidget;

namespace tavrin {

class AppState;
class ExportRow;
class FileManager;
class MediaSourceLoader;
class PageList;

// The Exports page of the main window: every export of every project in the library, newest
// first, each showing whether its file is still there. It changes nothing. The list is made
// again whenever the library changes, the page comes on screen or the application becomes
// active again (the user may have moved files meanwhile); rows already shown are brought up
// to date in place, so the list stays where the user scrolled it. A file the desktop will not
// show or play is reported in the application's alert.
class ExportsView : public QWidget {
    Q_OBJECT
public:
    // `movies` tells whether an exported file still reads as a movie; `openUrl` plays one.
    ExportsView(AppState& app, std::shared_ptr<FileManager> fileManager,
                std::shared_ptr<const MediaSourceLoader> movies,
                UrlOpener openUrl = &QDesktopServices::openUrl, QWidget* parent = nullptr);

    void refresh();

    QList<ExportRow*> rows() const;
    bool isShowingEmptyState() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    AppState& app_;
    std::shared_ptr<FileManager> fileManager_;
    std::shared_ptr<const MediaSourceLoader> movies_;
    UrlOpener openUrl_;
    QStackedWidget* content_ = nullptr;
    QWidget* emptyState_ = nullptr;
    PageList* list_ = nullptr;
};

} // namespace tavrin
