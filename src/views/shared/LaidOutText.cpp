#include "views/shared/LaidOutText.h"

namespace tavrin {

namespace {
constexpr QChar kZeroWidthSpace(0x200B);
} // namespace

QString laidOutText(const QString& text) {
    if (text.size() <= kLongestLaidOutText)
        return text;
    qsizetype length = kLongestLaidOutText;
    if (text[length - 1].isHighSurrogate())
        --length;
    return text.left(length);
}

QString wrappableText(const QString& text) {
    const QString start = laidOutText(text);
    QString wrappable;
    qsizetype run = 0;
    for (const QChar letter : start) {
        // A break goes before a letter of the run, never between the two halves of one.
        if (run >= kLongestUnbrokenRun && !letter.isSpace() && !letter.isLowSurrogate()) {
            wrappable.append(kZeroWidthSpace);
            run = 0;
        }
        wrappable.append(letter);
        run = letter.isSpace() ? 0 : run + 1;
    }
    return wrappable;
}

} // namespace tavrin
