#pragma once

#include <QString>

namespace tavrin {

// Qt lays out a paragraph in time that grows faster than its length: a few megabytes
// without a space kept the window frozen for minutes. A document field may be as long as
// the document itself, so a widget is given at most this many characters of one field.
inline constexpr qsizetype kLongestLaidOutText = 10000;
// What the user types or pastes into a field stays in view up to this length; past it the field
// shows the first kLongestLaidOutText characters again. Twice as long keeps a keystroke in
// the longest text without spaces within a few frames.
inline constexpr qsizetype kLongestEditedText = 2 * kLongestLaidOutText;

// The start of `text` that a widget shows: all of it up to kLongestLaidOutText characters,
// else that many (one fewer where the cut would split a character in two).
QString laidOutText(const QString& text);

// laidOutText for a label that wraps its lines, with an invisible break opportunity (a zero
// width space) in every run of more than kLongestUnbrokenRun characters without white
// space: such a label measures a run that it cannot break at a cost of milliseconds per
// character.
inline constexpr qsizetype kLongestUnbrokenRun = 40;
QString wrappableText(const QString& text);

} // namespace tavrin
