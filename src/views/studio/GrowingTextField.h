#pragma once

#include "views/shared/WholeFieldText.h"

#include <QTextEdit>

namespace tavrin {

// A plain-text field that wraps its text and grows downwards with it, from a least to a most
// number of lines; past the most it scrolls. Shows its placeholder while empty. Of a text too
// long to lay out it shows the start and keeps the rest after whatever the user makes of it.
class GrowingTextField : public QTextEdit {
    Q_OBJECT
public:
    GrowingTextField(const QString& placeholder, int minimumLines, int maximumLines,
                     QWidget* parent = nullptr);

    QString text() const { return whole_.value(toPlainText()); }
    // Shows `text` without announcing an edit; keeps the cursor when the text is unchanged.
    void setText(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The user changed the text (typing, pasting, deleting); the whole text, the unseen rest
    // included.
    void textEdited(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int visibleLines() const;
    int heightForLines(int lines) const;
    void fitHeight();

    int minimumLines_;
    int maximumLines_;
    bool settingText_ = false;
    WholeFieldText whole_;
};

} // namespace tavrin
