#include "views/library/ExportsView.h"

#include "studio/AppState.h"
#include "views/library/ExportRow.h"
#include "views/library/PageList.h"
#include "views/shared/EmptyStateView.h"
#include "views/shared/Spacing.h"
#include "views/shared/ToneLabel.h"
#include "views/shared/TypeScale.h"

#include <QGuiApplication>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrin {

ExportsView::ExportsView(AppState& app, std::shared_ptr<FileManager> fileManager,
                         std::shared_ptr<const MediaSourceLoader> movies, UrlOpener openUrl,
                         QWidget* parent)
    : QWidget(parent), app_(app), fileManager_(std::move(fileManager)), movies_(std::move(movies)),
      openUrl_(std::move(openUrl)) {
    auto* title = new ToneLabel(QStringLiteral("Exports"), TypeScale::title, QFont::Bold,
                                SystemColor::primary);
    title->setContentsMargins(Spacing::pageSide, Spacing::page, Spacing::pageSide,
                              Spacing::section);

    emptyState_ =
        new EmptyStateView(QStringLiteral("square.and.arrow.up"), QStringLiteral("No exports yet"),
                           QStringLiteral("Videos you export from the Studio are listed here."));
    list_ = new PageList;
    content_ = new QStackedWidget;
    content_->addWidget(emptyState_);
    content_->addWidget(list_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(title);
    layout->addWidget(content_, 1);

    connect(&app_, &AppState::projectsChanged, this, &ExportsView::refresh);
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive && isVisible())
                    refresh();
            });
    refresh();
}

void ExportsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous())
        refresh();
}

void ExportsView::refresh() {
    const QList<ExportEntry> entries = exportEntries(app_.projects());
    content_->setCurrentWidget(entries.isEmpty() ? emptyState_ : static_cast<QWidget*>(list_));
    list_->showItems<ExportRow>(entries, [this](const ExportEntry& entry) {
        return new ExportRow(entry, fileManager_, movies_, openUrl_,
                             [this](const QString& message) { app_.setErrorMessage(message); });
    });
}

QList<ExportRow*> ExportsView::rows() const {
    return list_->rows<ExportRow>();
}

bool ExportsView::isShowingEmptyState() const {
    return content_->currentWidget() == emptyState_;
}

} // namespace tavrin
