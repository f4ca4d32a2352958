#pragma once

#include <QComboBox>

namespace tavrin {

// A pop-up picker that, when its row is too narrow for the chosen label, shows the label cut
// short with "…" rather than cut off mid-letter. Its list still shows every label whole.
class ElidingPicker : public QComboBox {
    Q_OBJECT
public:
    explicit ElidingPicker(QWidget* parent = nullptr);

    // The chosen label as it fits the picker now.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tavrin
