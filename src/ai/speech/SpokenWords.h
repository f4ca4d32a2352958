#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tavrin {

// The words of a text as a listener hears them: letter case and punctuation dropped, so
// "Don't stop!" and "don't stop" are the same words.
QStringList spokenWords(const QString& text);

// Where what was spoken first parts from the script, beyond punctuation and letter case.
struct WordDifference {
    qsizetype index = 0; // of the first word that differs, counted from 0
    QString spoken;      // empty where the speech ended early
    QString written;     // empty where the speech went on past the script
};
std::optional<WordDifference> firstWordDifference(const QString& spoken, const QString& script);

} // namespace tavrin
