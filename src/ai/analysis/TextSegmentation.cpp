/*
 * Counts, cuts and splits text at Unicode boundaries found by QTextBoundaryFinder, and trims
 * spaces at its ends.
 */
#include "ai/analysis/TextSegmentation.h"

#include <QTextBoundaryFinder>

namespace tavrin {

int graphemeCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    // An "e" followed by a combining accent adds one, though it takes two code units.
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

QString graphemePrefix(const QString& text, int count) {
    if (count <= 0)
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int taken = 0; taken < count; ++taken) {
        const qsizetype next = finder.toNextBoundary();
        if (next == -1)
            break;
        // Holds the last boundary reached, so the cut cannot split a character.
        end = next;
    }
    return text.left(end);
}

QStringList sentencesOf(const QString& text) {
    QStringList sentences;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Sentence, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        // Pieces run from boundary to boundary, keeping trailing spaces, so joined together they
        // restore the text.
        sentences.append(text.mid(start, end - start));
        start = end;
    }
    return sentences;
}

namespace {

// A tab is a control character in Unicode, not a space separator, so it needs its own test.
bool isSpaceOrTab(QChar c) {
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

} // namespace

QString trimmedSpacesAndTabs(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpaceOrTab(text.at(begin)))
        ++begin;
    while (end > begin && isSpaceOrTab(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace tavrin
