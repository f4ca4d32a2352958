#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace tavrin {

class SymbolImage;
class ToneLabel;

// One line of the AI Providers page's capability list: a check or a cross and the
// capability's name, and below it, while the capability is missing, what would add it.
// Read by accessibility as "<title>: available" or "<title>: not available".
class CapabilityLine : public QWidget {
    Q_OBJECT

public:
    CapabilityLine(const QString& title, const QString& note, QWidget* parent = nullptr);

    void setAvailable(bool available);
    bool isAvailable() const { return available_; }
    // Whether the note is shown (only while not available, and only when there is one).
    bool showsNote() const;

private:
    QString title_;
    bool available_ = false;
    SymbolImage* mark_;
    ToneLabel* titleLabel_;
    QLabel* note_;
};

} // namespace tavrin
