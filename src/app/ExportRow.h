#pragma once

// Qt's headers come first: moc reads these files as C++17, and the model's headers need the
// standard library set up by them.
#include "views/shared/SettingsCard.h"

#include "app/ExportEntry.h"

class QPushButton;

namespace tavrin {

class ElidedLabel;
class SymbolImage;
class ToneLabel;

// One export in the exports list: whether its file is still there, its file name, where it
// came from and what it is, when it was made, and buttons to show or play the file (off while
// the file is missing). The file is looked for when the row is made.
class ExportRow : public SettingsCard {
    Q_OBJECT
public:
    explicit ExportRow(const ExportEntry& entry, QWidget* parent = nullptr);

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
    ExportEntry entry_;
    bool fileExists_;
    SymbolImage* symbol_ = nullptr;
    ElidedLabel* fileName_ = nullptr;
    ElidedLabel* details_ = nullptr;
    ToneLabel* date_ = nullptr;
    QPushButton* showButton_ = nullptr;
    QPushButton* playButton_ = nullptr;
};

} // namespace tavrin
