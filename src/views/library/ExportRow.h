#pragma once

// Qt's headers come first: moc reads these files as C++17, and the model's headers need the
// standard library set up by them.
#include "views/shared/SettingsCard.h"

#include "views/library/ExportEntry.h"
#include "views/shared/UrlOpener.h"

#include <functional>
#include <memory>

class QPushButton;

namespace tavrin {

class ElidedLabel;
class FileManager;
class MediaSourceLoader;
class SymbolImage;
class ToneLabel;

// One export in the exports list: whether its file is still there, its file name, where it
// came from and what it is, when it was made, and buttons to show or play the file (off while
// the file is missing). The file is looked for when the row is made or brought up to date; a
// file that no longer reads as a movie (project.json can be edited by hand) counts as missing.
// When the desktop will not show or play the file, the row reports a message that names the
// file's folder.
class ExportRow : public SettingsCard {
    Q_OBJECT
public:
    using RefusalReport = std::function<void(const QString& message)>;

    ExportRow(const ExportEntry& entry, std::shared_ptr<FileManager> fileManager,
              std::shared_ptr<const MediaSourceLoader> movies, UrlOpener openUrl,
              RefusalReport reportRefusal, QWidget* parent = nullptr);

    QUuid id() const { return entry_.record.id; }
    static QUuid idOf(const ExportEntry& entry) { return entry.record.id; }
    // Shows the export as it is now, looking for its file again, in the same row.
    void showItem(const ExportEntry& entry);

    bool fileExists() const { return fileExists_; }
    QString fileName() const;
    QString details() const;
    QString dateLine() const;
    QString symbol() const;
    QPushButton* showButton() const { return showButton_; }
    QPushButton* playButton() const { return playButton_; }

    // "Demo · TikTok / TikTok Shop · 1080 × 1920 · 21.0 s · 5.2 MB".
    static QString detailsText(const ExportEntry& entry);
    // The date with the month abbreviated and the time in short form, in the user's locale.
    static QString dateText(const QDateTime& date);

private:
    void showEntry();
    void showInFolder();
    void playVideo();

    ExportEntry entry_;
    std::shared_ptr<FileManager> fileManager_;
    std::shared_ptr<const MediaSourceLoader> movies_;
    UrlOpener openUrl_;
    RefusalReport reportRefusal_;
    bool fileExists_ = false;
    SymbolImage* symbol_ = nullptr;
    ElidedLabel* fileName_ = nullptr;
    ElidedLabel* details_ = nullptr;
    ToneLabel* date_ = nullptr;
    QPushButton* showButton_ = nullptr;
    QPushButton* playButton_ = nullptr;
};

} // namespace tavrin
