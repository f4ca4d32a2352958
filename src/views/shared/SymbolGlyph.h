#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

namespace tavrin {

// Simple line drawings of the symbols the screens name ("folder", "checkmark.circle.fill"),
// so that every symbol shows something sensible on a desktop without an icon theme. A name
// may put its mark inside a container ("info.circle", "exclamationmark.triangle",
// "xmark.octagon"), filled when it ends in ".fill" with the mark cut out of it.

// The symbol in one colour on a transparent square image of side pixels. A name with no
// drawing of its own gets a plain ring.
QImage symbolGlyphImage(const QString& symbol, const QColor& color, int side);

bool hasSymbolGlyph(const QString& symbol);

// Every symbol the screens use, each with a drawing of its own. New screens add theirs here
// (and a drawing when the name is new), so the test of this list covers them.
const QStringList& screenSymbolNames();

} // namespace tavrin
