#include "views/library/ProjectRow.h"

#include "studio/AppState.h"
#include "views/shared/CornerRadius.h"
#include "views/shared/ElidedLabel.h"
#include "views/shared/FileManager.h"
#include "views/shared/Opacity.h"
#include "views/shared/OpenRefusal.h"
#include "views/shared/RelativeTimeText.h"
#include "views/shared/SmallButton.h"
#include "views/shared/Spacing.h"
#include "views/shared/StatusBadge.h"
#include "views/shared/SymbolIcon.h"
#include "views/shared/SystemColor.h"
#include "views/shared/ThumbnailView.h"
#include "views/shared/TypeScale.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrin {

namespace {
constexpr QSize kThumbnailSize{46, 64};
constexpr int kMenuSymbolPixels = 18;
} // namespace

QString ProjectRow::clipsLine(const StudioProject& project, const QDateTime& now) {
    const qsizetype clips = project.assets.size();
    return QString::number(clips) + QStringLiteral(" clip") +
           (clips == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" · edited ") +
           relativeTimeText(project.modifiedAt, now);
}

ProjectRow::ProjectRow(AppState& app, StudioProject project,
                       std::shared_ptr<FileManager> fileManager, QWidget* parent)
    : QWidget(parent), app_(app), project_(std::move(project)),
      fileManager_(std::move(fileManager)) {
    setAttribute(Qt::WA_Hover);

    thumbnail_ = new ThumbnailView;
    thumbnail_->setFixedSize(kThumbnailSize);
    thumbnail_->setCornerRadius(CornerRadius::projectThumbnail);

    openButton_ = new SmallButton(QStringLiteral("Open"));
    connect(openButton_, &QPushButton::clicked, this, &ProjectRow::openRequested);

    buildMenu();
    menuButton_ = new QToolButton;
    menuButton_->setAutoRaise(true);
    menuButton_->setPopupMode(QToolButton::InstantPopup);
    menuButton_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    menuButton_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    menuButton_->setIconSize(QSize(kMenuSymbolPixels, kMenuSymbolPixels));
    menuButton_->setMenu(menu_);
    colorMenuSymbol();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(Spacing::comfortable, Spacing::comfortable, Spacing::comfortable,
                               Spacing::comfortable);
    layout->setSpacing(Spacing::roomy);
    layout->addWidget(thumbnail_);
    layout->addWidget(makeTexts(), 1);
    layout->addWidget(openButton_, 0, Qt::AlignVCenter);
    layout->addWidget(menuButton_, 0, Qt::AlignVCenter);
    showProject();
}

QWidget* ProjectRow::makeTexts() {
    status_ = new StatusBadge(project_.status);
    clips_ = new ElidedLabel(QString(), TypeScale::note, QFont::Normal, SystemColor::secondary);
    auto* status = new QHBoxLayout;
    status->setSpacing(Spacing::regular);
    status->addWidget(status_);
    status->addWidget(clips_, 1);

    name_ = new ElidedLabel(QString(), TypeScale::headline, QFont::DemiBold, SystemColor::primary);
    product_ = new ElidedLabel(QString(), TypeScale::detail, QFont::Normal, SystemColor::secondary);
    auto* texts = new QWidget;
    auto* column = new QVBoxLayout(texts);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Spacing::snug);
    column->addStretch(1);
    column->addWidget(name_);
    column->addWidget(product_);
    column->addLayout(status);
    column->addStretch(1);
    return texts;
}

void ProjectRow::showItem(const StudioProject& project) {
    // Also for an unchanged project: its "edited … ago" moves on with the clock.
    project_ = project;
    showProject();
}

void ProjectRow::showProject() {
    setAccessibleName(project_.name);
    thumbnail_->setUrl(app_.thumbnailURL(project_));
    name_->setFullText(project_.name);
    product_->setFullText(project_.product.name.isEmpty() ? QStringLiteral("No product name")
                                                          : project_.product.name);
    status_->setStatus(project_.status);
    clips_->setFullText(clipsLine(project_));
    menuButton_->setAccessibleName(QStringLiteral("More actions for ") + project_.name);
    openButton_->setAccessibleName(QStringLiteral("Open project ") + project_.name);
}

void ProjectRow::buildMenu() {
    menu_ = new QMenu(this);
    menu_->addAction(QStringLiteral("Open"), this, &ProjectRow::openRequested);
    menu_->addAction(QStringLiteral("Rename…"), this, &ProjectRow::renameRequested);
    menu_->addAction(QStringLiteral("Duplicate"), this,
                     [this] { app_.duplicateProject(project_); });
    menu_->addAction(QStringLiteral("Show Project Folder in File Manager"), this,
                     &ProjectRow::showProjectFolder);
    menu_->addSeparator();
    menu_->addAction(QStringLiteral("Delete…"), this, &ProjectRow::deleteRequested);
}

QList<QAction*> ProjectRow::actions() const {
    return menu_->actions();
}

void ProjectRow::showProjectFolder() {
    // Selected among the workspace's folders, so the user sees which one is this project's.
    const QString folder = app_.store().projectFolder(project_.id);
    fileManager_->showItem(folder, [app = QPointer<AppState>(&app_), folder] {
        if (app)
            app->setErrorMessage(showRefusedMessage(folder));
    });
}

void ProjectRow::colorMenuSymbol() {
    menuButton_->setIcon(symbolIcon(QStringLiteral("ellipsis.circle"),
                                    systemColor(SystemColor::secondary, palette())));
}

void ProjectRow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        colorMenuSymbol();
}

void ProjectRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), CornerRadius::card,
                         CornerRadius::card);
    painter.fillPath(shape,
                     withOpacity(palette().color(QPalette::Base),
                                 isHovering_ ? Opacity::hoveredCardFill : Opacity::cardFill));
    painter.setPen(
        QPen(withOpacity(systemColor(SystemColor::primary, palette()), Opacity::cardOutline), 1));
    painter.drawPath(shape);
}

void ProjectRow::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit openRequested();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void ProjectRow::contextMenuEvent(QContextMenuEvent* event) {
    menu_->popup(event->globalPos());
}

void ProjectRow::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    isHovering_ = true;
    update();
}

void ProjectRow::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    isHovering_ = false;
    update();
}

} // namespace tavrin
