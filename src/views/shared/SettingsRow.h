#pragma once

#include "views/shared/SystemColor.h"

#include <QString>
#include <QWidget>

namespace tavrin {

class SymbolTile;
class ToneLabel;

// One row of a settings card: an icon tile, the title with a wrapping subtitle below it (left
// out when empty), and at the trailing edge the row's control. The row grows in height to
// show the whole subtitle.
class SettingsRow : public QWidget {
    Q_OBJECT
public:
    SettingsRow(const QString& icon, SystemColor iconColor, const QString& title,
                const QString& subtitle, QWidget* trailing = nullptr, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setSubtitle(const QString& subtitle);

    QString title() const;
    QString subtitle() const;
    QWidget* trailing() const { return trailing_; }

private:
    SymbolTile* tile_;
    ToneLabel* title_;
    ToneLabel* subtitle_;
    QWidget* trailing_;
};

} // namespace tavrin
