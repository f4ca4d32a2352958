#pragma once

#include <QWidget>

class QStackedWidget;

namespace tavrin {

class AppState;
class ExportRow;
class PageList;

// The Exports page of the main window: every export of every project in the library, newest
// first, each showing whether its file is still there. It changes nothing. The list is made
// again whenever the library changes, the page comes on screen or the application becomes
// active again (the user may have moved files meanwhile).
class ExportsView : public QWidget {
    Q_OBJECT
public:
    explicit ExportsView(AppState& app, QWidget* parent = nullptr);

    void refresh();

    QList<ExportRow*> rows() const;
    bool isShowingEmptyState() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    AppState& app_;
    QStackedWidget* content_ = nullptr;
    QWidget* emptyState_ = nullptr;
    PageList* list_ = nullptr;
};

} // namespace tavrin
