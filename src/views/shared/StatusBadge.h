#pragma once

#include "model/ProjectStatus.h"
#include "views/shared/SystemColor.h"

#include <QWidget>

namespace tavrin {

class SymbolLabel;

// A project's status as a small capsule: symbol and word in the status colour over a faint
// fill of that colour.
class StatusBadge : public QWidget {
    Q_OBJECT
public:
    explicit StatusBadge(ProjectStatus status, QWidget* parent = nullptr);

    void setStatus(ProjectStatus status);
    ProjectStatus status() const { return status_; }

    QString text() const;
    // The word that names a status, as badges and the studio's title bar show it.
    static QString statusText(ProjectStatus status);
    QString symbol() const;
    SystemColor color() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ProjectStatus status_;
    SymbolLabel* label_;
};

} // namespace tavrin
