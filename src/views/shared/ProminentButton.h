#pragma once

#include <QPushButton>
#include <QString>

namespace tavrin {

// The main action of a page or sheet: white text (and an optional symbol before it) on a
// rounded button filled with the accent colour. Follows palette changes; drawn faded while
// disabled.
class ProminentButton : public QPushButton {
    Q_OBJECT
public:
    explicit ProminentButton(const QString& text, QWidget* parent = nullptr);
    ProminentButton(const QString& symbol, const QString& text, QWidget* parent = nullptr);

    const QString& symbol() const { return symbol_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
};

} // namespace tavrin
