#pragma once

#include "views/settings/ConnectionState.h"

#include <QWidget>

class QProgressBar;

namespace tavrin {

class SymbolImage;
class ToneLabel;

// The status line of the AI Providers page: a symbol and a sentence for each connection
// state, or a small busy indicator while a test runs or the keyring is being read.
class ConnectionStatusLine : public QWidget {
    Q_OBJECT

public:
    explicit ConnectionStatusLine(QWidget* parent = nullptr);

    void setState(const ConnectionState& state);
    QString text() const;
    // The symbol shown, empty while the busy indicator is.
    QString symbol() const;

private:
    SymbolImage* icon_;
    QProgressBar* spinner_;
    ToneLabel* text_;
};

} // namespace tavrin
