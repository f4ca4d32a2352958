#include "views/shared/HomeFolderWrap.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QLabel>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

#include <cmath>
#include <optional>

namespace tavrin {

namespace {

const QString kHomeFolder = QStringLiteral("~/");
// Each narrower width can only move lines down; a few rounds settle any sentence.
constexpr int kMostRounds = 8;

// Where each "~/" that starts a path (not one inside a word) begins in the text.
QList<int> homeFolderStarts(const QString& text) {
    QList<int> starts;
    for (qsizetype at = text.indexOf(kHomeFolder); at >= 0;
         at = text.indexOf(kHomeFolder, at + 1)) {
        const QChar before = at > 0 ? text[at - 1] : QChar(QChar::Space);
        if (before.isSpace() || (before.isPunct() && before != QLatin1Char('/')))
            starts.append(int(at));
    }
    return starts;
}

// Where the line breaks fall for a "~/" that starts a path.
struct HomeFolderBreak {
    // A line ends right after the "~/": how far into that line the "~/" ends. Just less room
    // than that sends the "~/" down to the next line.
    std::optional<qreal> strandedEnd;
    // The "~/" is alone on its line: the folder after it does not fit even on a line of its
    // own, and no narrower width helps.
    bool alone = false;
};

HomeFolderBreak homeFolderBreak(const QTextDocument& document, const QList<int>& starts) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        const QString text = block.text();
        for (int index = 0; index < layout->lineCount(); ++index) {
            const QTextLine line = layout->lineAt(index);
            const int end = line.textStart() + line.textLength();
            if (end >= text.size())
                continue; // the last line of its paragraph: nothing follows the "~/"
            for (const int start : starts) {
                const int inBlock = start - block.position();
                const bool endsLine = inBlock >= line.textStart() && inBlock < end &&
                                      text.mid(inBlock + 2, end - inBlock - 2).trimmed().isEmpty();
                if (!endsLine)
                    continue;
                if (inBlock == line.textStart())
                    return {std::nullopt, true};
                return {line.cursorToX(inBlock + 2), false};
            }
        }
    }
    return {};
}

} // namespace

void HomeFolderWrap::attach(QLabel& label) {
    new HomeFolderWrap(label);
}

HomeFolderWrap::HomeFolderWrap(QLabel& label) : QObject(&label), label_(label) {
    label_.installEventFilter(this);
    applyMargin();
}

int HomeFolderWrap::wrapWidth(const QString& text, const QFont& font, int width) {
    const QList<int> starts = homeFolderStarts(text);
    if (starts.isEmpty() || width <= 0)
        return width;
    // Laid out as a label lays out its plain text.
    QTextDocument document;
    document.setDocumentMargin(0);
    document.setDefaultFont(font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    document.setDefaultTextOption(option);
    document.setPlainText(text);
    int wrap = width;
    for (int round = 0; round < kMostRounds; ++round) {
        document.setTextWidth(wrap);
        document.documentLayout()->documentSize();
        const HomeFolderBreak found = homeFolderBreak(document, starts);
        if (found.alone)
            return width;
        if (!found.strandedEnd)
            return wrap;
        // Just too narrow for the "~/": it goes down to the next line, with its folder.
        wrap = int(std::ceil(*found.strandedEnd)) - 1;
    }
    return width;
}

int HomeFolderWrap::neededMargin() const {
    if (!label_.wordWrap())
        return 0;
    const int width = label_.contentsRect().width() + label_.contentsMargins().right();
    return width - wrapWidth(label_.text(), label_.font(), width);
}

void HomeFolderWrap::applyMargin() {
    const int margin = neededMargin();
    QMargins margins = label_.contentsMargins();
    if (margins.right() == margin)
        return;
    margins.setRight(margin);
    label_.setContentsMargins(margins);
    // A window that sizes itself to its label (a message box) may drop the layout request
    // the margin makes while it is sizing: it is asked again once that is done.
    QTimer::singleShot(0, &label_, [label = &label_] { label->updateGeometry(); });
}

bool HomeFolderWrap::eventFilter(QObject* watched, QEvent* event) {
    // A new text, font or width is painted next: the margin is settled before that.
    const QEvent::Type type = event->type();
    if (watched == &label_ && (type == QEvent::Resize || type == QEvent::Paint))
        applyMargin();
    return QObject::eventFilter(watched, event);
}

} // namespace tavrin
