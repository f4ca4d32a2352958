#pragma once

#include "views/shared/WholeFieldText.h"

#include <QWidget>

class QPlainTextEdit;

namespace tavrin {

// The narration script's editor: plain multi-line text on a soft rounded background, at
// least kMinimumHeight tall. Each change the user makes is announced with textEdited();
// setText shows a text without announcing it. Of a script too long to lay out it shows the
// start and keeps the rest after whatever the user makes of it.
class ScriptEditor : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinimumHeight = 110;

    explicit ScriptEditor(QWidget* parent = nullptr);

    QPlainTextEdit* editor() const { return editor_; }
    QString text() const;
    // Leaves the text, its cursor and its undo history alone when the text is the same.
    void setText(const QString& text);

    // The editor asks for its least height; longer scripts scroll inside it.
    QSize sizeHint() const override;

signals:
    void textEdited(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPlainTextEdit* editor_;
    bool settingText_ = false;
    WholeFieldText whole_;
};

} // namespace tavrin
