#pragma once

#include <QWidget>

class QVBoxLayout;

namespace tavrin {

// A rounded, faintly filled and outlined card as wide as its column, holding rows (or any
// content) one under the other, without spacing, kept at the leading edge.
class SettingsCard : public QWidget {
    Q_OBJECT
public:
    explicit SettingsCard(QWidget* parent = nullptr);

    void addWidget(QWidget* content);
    QVBoxLayout* contentLayout() const { return layout_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* layout_;
};

} // namespace tavrin
