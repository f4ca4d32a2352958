#pragma once

#include "views/shared/SystemColor.h"

#include <QFont>
#include <QLabel>

namespace tavrin {

// Plain text (shown letter for letter, whatever it looks like) in the application's font at a point
// size and weight, drawn in one of the named colours. The colour is worked out again whenever the
// palette changes, so the label follows a switch between dark and light.
class ToneLabel : public QLabel {
    Q_OBJECT
public:
    ToneLabel(const QString& text, double points, QFont::Weight weight, SystemColor color,
              QWidget* parent = nullptr);

    void setColor(SystemColor color);
    SystemColor color() const { return color_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColor();

    SystemColor color_;
};

} // namespace tavrin
