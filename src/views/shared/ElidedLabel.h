#pragma once

#include "views/shared/ToneLabel.h"

namespace tavrin {

// A one-line label that gives up width gracefully: a text longer than the room it has ends in
// an ellipsis instead of widening its column. The full text stays in text().
class ElidedLabel : public ToneLabel {
    Q_OBJECT
public:
    ElidedLabel(const QString& text, double points, QFont::Weight weight, SystemColor color,
                QWidget* parent = nullptr);

    // The text as drawn at the current width.
    QString shownText() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tavrin
