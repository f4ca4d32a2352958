#pragma once

#include <QWidget>

class QSlider;

namespace tavrin {

class ToneLabel;

// One loudness control of the Voiceover tab: its title, a slider from 0 to 1 and the volume
// as a whole percentage. Moving the slider emits volumeEdited(); setVolume only shows.
class VolumeRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSliderSteps = 1000;

    explicit VolumeRow(const QString& title, QWidget* parent = nullptr);

    void setVolume(double volume);

    QSlider* slider() const { return slider_; }
    QString percentText() const;

    // The volume times 100 with the fraction dropped, followed by "%".
    static QString percentText(double volume);

signals:
    void volumeEdited(double volume);

private:
    QSlider* slider_;
    ToneLabel* percent_;
};

} // namespace tavrin
