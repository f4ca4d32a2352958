#include "views/library/ExportRow.h"

#include "media/composition/MediaSourceLoader.h"
#include "model/ExportPreset.h"
#include "views/shared/ElidedLabel.h"
#include "views/shared/FileManager.h"
#include "views/shared/FileSizeText.h"
#include "views/shared/OpenRefusal.h"
#include "views/shared/SmallButton.h"
#include "views/shared/Spacing.h"
#include "views/shared/SymbolImage.h"
#include "views/shared/TypeScale.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <QUrl>
#include <QVBoxLayout>

namespace tavrin {

namespace {
constexpr double kSymbolPoints = 16;
constexpr int kSymbolFrameWidth = 28;

const QString kSeparator = QStringLiteral(" · ");

// A regular file that still opens as a movie with our accepted containers.
bool isMovieFile(const MediaSourceLoader& movies, const QString& path) {
    if (!QFileInfo(path).isFile())
        return false;
    try {
        movies.loadMovie(path, {});
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
} // namespace

QString ExportRow::detailsText(const ExportEntry& entry) {
    const ExportRecord& record = entry.record;
    return entry.project.name + kSeparator + ExportPreset::presetForID(record.presetID).name +
           kSeparator + QString::number(record.width) + QStringLiteral(" × ") +
           QString::number(record.height) + kSeparator +
           QString::asprintf("%.1f s", record.duration) + kSeparator +
           fileSizeText(record.fileSizeBytes);
}

QString ExportRow::dateText(const QDateTime& date) {
    const QLocale locale;
    // The locale's long date without the weekday and with the month's short name.
    QString format = locale.dateFormat(QLocale::LongFormat);
    format.remove(QRegularExpression(QStringLiteral("d{4}[,.]?\\s*")));
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    // The short time, never with seconds (some locales' short form has them).
    QString timeFormat = locale.timeFormat(QLocale::ShortFormat);
    timeFormat.remove(QRegularExpression(QStringLiteral("[:.]ss?")));
    const QDateTime local = date.toLocalTime();
    return locale.toString(local.date(), format.trimmed()) + QStringLiteral(", ") +
           locale.toString(local.time(), timeFormat);
}

ExportRow::ExportRow(const ExportEntry& entry, std::shared_ptr<FileManager> fileManager,
                     std::shared_ptr<const MediaSourceLoader> movies, UrlOpener openUrl,
                     RefusalReport reportRefusal, QWidget* parent)
    : SettingsCard(parent), entry_(entry), fileManager_(std::move(fileManager)),
      movies_(std::move(movies)), openUrl_(std::move(openUrl)),
      reportRefusal_(std::move(reportRefusal)) {
    symbol_ = new SymbolImage(QString(), kSymbolPoints, SystemColor::accent);
    symbol_->setFixedWidth(kSymbolFrameWidth);
    fileName_ =
        new ElidedLabel(QString(), TypeScale::headline, QFont::Medium, SystemColor::primary);
    details_ = new ElidedLabel(QString(), TypeScale::detail, QFont::Normal, SystemColor::secondary);
    date_ = new ToneLabel(QString(), TypeScale::note, QFont::Normal, SystemColor::secondary);

    showButton_ = new SmallButton(QStringLiteral("Show in Folder"));
    playButton_ = new SmallButton(QStringLiteral("Play Video"));
    connect(showButton_, &QPushButton::clicked, this, &ExportRow::showInFolder);
    connect(playButton_, &QPushButton::clicked, this, &ExportRow::playVideo);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(Spacing::tight);
    texts->addWidget(fileName_);
    texts->addWidget(details_);
    texts->addWidget(date_);

    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Spacing::roomy);
    row->addWidget(symbol_, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);
    row->addWidget(showButton_, 0, Qt::AlignVCenter);
    row->addWidget(playButton_, 0, Qt::AlignVCenter);

    addWidget(content);
    showEntry();
}

void ExportRow::showItem(const ExportEntry& entry) {
    entry_ = entry;
    showEntry();
}

void ExportRow::showEntry() {
    fileExists_ = isMovieFile(*movies_, entry_.record.filePath);
    symbol_->setSymbol(symbol());
    symbol_->setColor(fileExists_ ? SystemColor::accent : SystemColor::orange);
    fileName_->setFullText(fileName());
    details_->setFullText(details());
    date_->setText(dateLine());
    date_->setColor(fileExists_ ? SystemColor::secondary : SystemColor::orange);
    showButton_->setEnabled(fileExists_);
    playButton_->setEnabled(fileExists_);
    // Every row has the same buttons: each name says which file it acts on.
    showButton_->setAccessibleName(QStringLiteral("Show ") + fileName() +
                                   QStringLiteral(" in Folder"));
    playButton_->setAccessibleName(QStringLiteral("Play ") + fileName());
}

void ExportRow::showInFolder() {
    // The answer may come after the list was made again without this row.
    fileManager_->showItem(entry_.record.filePath,
                           [row = QPointer<ExportRow>(this), path = entry_.record.filePath] {
                               if (row)
                                   row->reportRefusal_(showRefusedMessage(path));
                           });
}

void ExportRow::playVideo() {
    // The file may have been swapped since the row was drawn; the desktop's opener would run
    // whatever it has become.
    showEntry();
    if (fileExists_ && !openUrl_(QUrl::fromLocalFile(entry_.record.filePath)))
        reportRefusal_(playRefusedMessage(entry_.record.filePath));
}

QString ExportRow::fileName() const {
    return QFileInfo(entry_.record.filePath).fileName();
}

QString ExportRow::details() const {
    return detailsText(entry_);
}

QString ExportRow::dateLine() const {
    return fileExists_ ? dateText(entry_.record.date) : QStringLiteral("File moved or deleted");
}

QString ExportRow::symbol() const {
    return fileExists_ ? QStringLiteral("film") : QStringLiteral("questionmark.folder");
}

} // namespace tavrin
