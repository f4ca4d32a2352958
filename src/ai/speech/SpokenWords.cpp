#include "ai/speech/SpokenWords.h"

#include <algorithm>

namespace tavrin {
namespace {

// An apostrophe inside a word is part of it ("don't"); elsewhere it is punctuation.
bool isApostrophe(QChar c) {
    return c == u'\'' || c == u'\u2019';
}

QString wordAt(const QStringList& words, qsizetype index) {
    return index < words.size() ? words.at(index) : QString();
}

} // namespace

QStringList spokenWords(const QString& text) {
    QStringList words;
    QString word;
    const auto endWord = [&words, &word] {
        if (!word.isEmpty())
            words.append(word);
        word.clear();
    };
    for (QChar c : text) {
        if (c.isLetterOrNumber())
            word += c.toCaseFolded();
        else if (isApostrophe(c) && !word.isEmpty())
            word += u'\'';
        else if (c.isSpace() || c.category() == QChar::Punctuation_Dash)
            endWord();
    }
    endWord();
    for (QString& each : words) {
        while (each.endsWith(u'\''))
            each.chop(1);
    }
    words.removeAll(QString());
    return words;
}

std::optional<WordDifference> firstWordDifference(const QString& spoken, const QString& script) {
    const QStringList heard = spokenWords(spoken);
    const QStringList written = spokenWords(script);
    const auto [heardEnd, writtenEnd] =
        std::mismatch(heard.cbegin(), heard.cend(), written.cbegin(), written.cend());
    if (heardEnd == heard.cend() && writtenEnd == written.cend())
        return std::nullopt;
    const qsizetype index = heardEnd - heard.cbegin();
    return WordDifference{index, wordAt(heard, index), wordAt(written, index)};
}

} // namespace tavrin
