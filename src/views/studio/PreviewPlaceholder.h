#pragma once

#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace tavrin {

class ToneLabel;

// What the preview canvas shows while there is no picture to play, and why: a symbol (or a
// spinner) over a short text, in white on the black canvas.
class PreviewPlaceholder : public QWidget {
    Q_OBJECT
public:
    enum class State {
        // The build failed; the text is its error.
        failed,
        // Cuts are there and the preview is being built.
        preparing,
        // Clips but no cut.
        noCuts,
        // Nothing imported yet.
        noClips,
    };

    explicit PreviewPlaceholder(QWidget* parent = nullptr);

    void setState(State state, const QString& error = {});
    State state() const { return state_; }
    QString text() const;
    // The symbol shown; empty while the spinner turns.
    QString symbol() const { return symbol_; }

private:
    void rebuild(const QString& error);

    State state_ = State::noClips;
    QString error_;
    QString symbol_;
    QWidget* content_ = nullptr;
    ToneLabel* text_ = nullptr;
    QVBoxLayout* layout_;
};

} // namespace tavrin
