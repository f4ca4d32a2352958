#include "app/ExportRow.h"

#include "model/ExportPreset.h"
#include "views/shared/ElidedLabel.h"
#include "views/shared/ShowInFolder.h"
#include "views/shared/SmallButton.h"
#include "views/shared/SymbolImage.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLocale>
#include <QRegularExpression>
#include <QUrl>
#include <QVBoxLayout>

namespace tavrin {

namespace {
constexpr int kSpacing = 12;
constexpr int kLineSpacing = 2;
constexpr double kSymbolPoints = 16;
constexpr int kSymbolFrameWidth = 28;
constexpr double kFileNamePoints = 13;
constexpr double kDetailsPoints = 11;
constexpr double kDatePoints = 10;
constexpr int kSizeDecimals = 1;

const QString kSeparator = QStringLiteral(" · ");
} // namespace

QString ExportRow::detailsText(const ExportEntry& entry) {
    const ExportRecord& record = entry.record;
    const QLocale locale;
    return entry.project.name + kSeparator + ExportPreset::presetForID(record.presetID).name +
           kSeparator + QString::number(record.width) + QStringLiteral(" × ") +
           QString::number(record.height) + kSeparator +
           QString::asprintf("%.1f s", record.duration) + kSeparator +
           locale.formattedDataSize(record.fileSizeBytes, kSizeDecimals, QLocale::DataSizeSIFormat);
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

ExportRow::ExportRow(const ExportEntry& entry, QWidget* parent)
    : SettingsCard(parent), entry_(entry), fileExists_(QFileInfo(entry.record.filePath).isFile()) {
    symbol_ = new SymbolImage(symbol(), kSymbolPoints,
                              fileExists_ ? SystemColor::accent : SystemColor::orange);
    symbol_->setFixedWidth(kSymbolFrameWidth);
    fileName_ = new ElidedLabel(fileName(), kFileNamePoints, QFont::Medium, SystemColor::primary);
    details_ = new ElidedLabel(details(), kDetailsPoints, QFont::Normal, SystemColor::secondary);
    date_ = new ToneLabel(dateLine(), kDatePoints, QFont::Normal,
                          fileExists_ ? SystemColor::secondary : SystemColor::orange);

    showButton_ = new SmallButton(QStringLiteral("Show in Folder"));
    playButton_ = new SmallButton(QStringLiteral("Play Video"));
    showButton_->setEnabled(fileExists_);
    playButton_->setEnabled(fileExists_);
    const QString path = entry_.record.filePath;
    connect(showButton_, &QPushButton::clicked, this, [path] { showInFolder(path); });
    connect(playButton_, &QPushButton::clicked, this,
            [path] { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); });

    auto* texts = new QVBoxLayout;
    texts->setSpacing(kLineSpacing);
    texts->addWidget(fileName_);
    texts->addWidget(details_);
    texts->addWidget(date_);

    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSpacing);
    row->addWidget(symbol_, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);
    row->addWidget(showButton_, 0, Qt::AlignVCenter);
    row->addWidget(playButton_, 0, Qt::AlignVCenter);

    addWidget(content);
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
