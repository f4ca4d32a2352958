#pragma once

#include <QString>

class QLabel;
class QMessageBox;

namespace tavrin {

// Outside text (AI replies, vendor messages, project, product and file names) is shown letter
// for letter: whatever it looks like, it is never read as markup.

// The tool tip that shows `text` as it is. Qt reads a tool tip that looks like markup as
// markup, so such a text goes escaped into a paragraph that keeps its spaces and line breaks
// and, like a plain tool tip, wraps only where the text itself breaks its lines.
QString plainToolTip(const QString& text);

// Shows `text` in the label, or as the message box's text, as it is.
void showPlainText(QLabel& label, const QString& text);
void showPlainText(QMessageBox& box, const QString& text);

} // namespace tavrin
