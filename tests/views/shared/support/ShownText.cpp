#include "views/shared/support/ShownText.h"

#include <QLabel>
#include <QTextDocument>

namespace tavrin::testing {

namespace {
QString markupShownAsText(const QString& markup) {
    QTextDocument document;
    document.setHtml(markup);
    return document.toPlainText();
}
} // namespace

QString shownToolTip(const QString& toolTip) {
    return Qt::mightBeRichText(toolTip) ? markupShownAsText(toolTip) : toolTip;
}

QString shownText(const QLabel& label) {
    switch (label.textFormat()) {
    case Qt::PlainText:
        return label.text();
    case Qt::RichText:
        return markupShownAsText(label.text());
    case Qt::AutoText:
        return shownToolTip(label.text());
    case Qt::MarkdownText: {
        QTextDocument document;
        document.setMarkdown(label.text());
        return document.toPlainText();
    }
    }
    return label.text();
}

} // namespace tavrin::testing
