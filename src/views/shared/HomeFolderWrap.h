#pragma once

#include <QObject>

class QFont;
class QLabel;

namespace tavrin {

// Keeps the lines of a wrapping label from ending at the "~/" that starts a path: the "~/"
// goes down with the folder after it. The text itself is left as it is, so that what is
// selected, copied or read out is the path; the label wraps a little narrower instead, by a
// right margin of its own (the label's own right margin is taken for this).
class HomeFolderWrap : public QObject {
    Q_OBJECT
public:
    // Follows the label for as long as it lives: its text, font and width.
    static void attach(QLabel& label);

    // The widest wrapping width, up to `width`, at which no line of `text` ends at the "~/"
    // of a path; `width` itself where none does, or where no narrower width would help.
    static int wrapWidth(const QString& text, const QFont& font, int width);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit HomeFolderWrap(QLabel& label);

    // The right margin the label needs now.
    int neededMargin() const;
    void applyMargin();

    QLabel& label_;
};

} // namespace tavrin
