#pragma once

#include "views/shared/SystemColor.h"

#include <QFont>
#include <QWidget>

namespace tavrin {

class SymbolImage;
class ToneLabel;

// A symbol followed by a text, both in one named colour, the text at a point size and weight.
class SymbolLabel : public QWidget {
    Q_OBJECT
public:
    SymbolLabel(const QString& symbol, const QString& text, double points, QFont::Weight weight,
                SystemColor color, QWidget* parent = nullptr);

    void setText(const QString& text);
    void setSymbol(const QString& symbol);
    void setColor(SystemColor color);
    // Long texts wrap onto as many lines as they need; the symbol stays by the first line.
    void setWordWrap(bool wrap);

    QString text() const;
    QString symbol() const;
    SystemColor color() const;

private:
    SymbolImage* image_;
    ToneLabel* label_;
};

} // namespace tavrin
