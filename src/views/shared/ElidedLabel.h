#pragma once

#include "views/shared/ToneLabel.h"

namespace tavrin {

// A one-line text that never widens its column: when the text is longer than the space it
// is given, it is cut with an ellipsis. fullText() gives the whole text; so does its tool
// tip, as plain text, while it is cut (of a text too long to lay out, its start).
class ElidedLabel : public ToneLabel {
    Q_OBJECT
public:
    ElidedLabel(const QString& text, double points, QFont::Weight weight, SystemColor color,
                Qt::TextElideMode mode = Qt::ElideRight, QWidget* parent = nullptr);

    void setFullText(const QString& text);
    const QString& fullText() const { return fullText_; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void elide();

    QString fullText_;
    Qt::TextElideMode mode_;
};

} // namespace tavrin
