#pragma once

#include <QWidget>

namespace tavrin {

class PreviewCanvas;
class PreviewPlaceholder;
class StudioViewModel;

// The studio's preview: the controller's player on the portrait canvas with the caption
// images of the moment over it, or, while no preview can be played, the reason on the same
// canvas. It takes all the room it is given and is never shorter than kMinimumHeight.
class PreviewPane : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinimumHeight = 240;

    explicit PreviewPane(StudioViewModel& studio, QWidget* parent = nullptr);

    PreviewCanvas* canvas() const { return canvas_; }
    // Shown exactly while the preview is not ready.
    PreviewPlaceholder* placeholder() const { return placeholder_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showReadiness();
    void showPlaceholderState();

    StudioViewModel& studio_;
    PreviewCanvas* canvas_;
    PreviewPlaceholder* placeholder_;
};

} // namespace tavrin
