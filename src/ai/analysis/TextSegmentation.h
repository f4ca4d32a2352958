#pragma once

#include <QString>
#include <QStringList>

namespace tavrin {

// Lengths that are shown or shared out in time count user-perceived characters
// (extended grapheme clusters), never UTF-16 code units.
int graphemeCount(const QString& text);

// The first `count` user-perceived characters of the text (all of it when shorter).
QString graphemePrefix(const QString& text, int count);

// The sentences of the text by Unicode sentence segmentation, untrimmed, in order.
QStringList sentencesOf(const QString& text);

// Trims Unicode space separators and tabs at both ends; line breaks stay.
QString trimmedSpacesAndTabs(const QString& text);

} // namespace tavrin
