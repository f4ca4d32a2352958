#pragma once

#include <QAbstractButton>

namespace tavrin {

// A sidebar row: symbol and title on a rounded row that fills the sidebar's width. The
// selected row is drawn in white on the accent colour. Clicking anywhere in the row emits
// clicked(); selection is set only by the caller. The selected row reports itself as checked
// to assistive technology.
class SidebarButton : public QAbstractButton {
    Q_OBJECT
public:
    SidebarButton(const QString& title, const QString& icon, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return isChecked(); }
    const QString& icon() const { return icon_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // A click never changes the selection by itself.
    void nextCheckState() override {}

private:
    QString icon_;
};

} // namespace tavrin
