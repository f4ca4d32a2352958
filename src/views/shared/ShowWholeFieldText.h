#pragma once

#include "views/shared/WholeFieldText.h"

#include <QString>
#include <QTextCursor>

#include <optional>

namespace tavrin {

// Shows a document field in a QTextEdit or QPlainTextEdit through `whole`: the start of a text
// too long to lay out, the rest kept; the cursor stays where the text before it stays. The
// caller tells its own text-change handler that this is no edit of the user's.
template <typename Editor>
void showWholeFieldText(Editor& editor, WholeFieldText& whole, const QString& value) {
    const QString before = editor.toPlainText();
    const std::optional<QString> shown = whole.show(value, before);
    if (!shown)
        return;
    const std::optional<int> cursor =
        WholeFieldText::keptCursor(before, *shown, editor.textCursor().position());
    editor.setPlainText(*shown);
    if (cursor) {
        QTextCursor kept = editor.textCursor();
        kept.setPosition(*cursor);
        editor.setTextCursor(kept);
    }
}

} // namespace tavrin
