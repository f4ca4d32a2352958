#include "views/shared/LinkLabel.h"

#include "views/shared/SystemColor.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFocusEvent>

namespace tavrin {

namespace {

// A label is read as static text; this one is a link.
QAccessibleInterface* makeInterface(const QString& className, QObject* object) {
    if (className != QLatin1String("tavrin::LinkLabel"))
        return nullptr;
    auto* label = qobject_cast<LinkLabel*>(object);
    return label ? new QAccessibleWidget(label, QAccessible::Link) : nullptr;
}

} // namespace

LinkLabel::LinkLabel(QWidget* parent) : QLabel(parent) {
    // Qt keeps a factory once, however often it is installed.
    QAccessible::installFactory(&makeInterface);
    setTextFormat(Qt::RichText);
    setTextInteractionFlags(Qt::TextBrowserInteraction);
    setOpenExternalLinks(true);
}

void LinkLabel::setLink(const QUrl& url, const QString& text) {
    url_ = url;
    text_ = text;
    setAccessibleName(text);
    showLink();
}

void LinkLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        showLink();
}

void LinkLabel::focusInEvent(QFocusEvent* event) {
    QLabel::focusInEvent(event);
    // A label stops Tab once on itself, unmarked, and once more on each of its links. Coming
    // in by Tab either way, the one link is marked at once.
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason)
        return;
    setSelection(0, 0);
    QLabel::focusNextPrevChild(true);
}

bool LinkLabel::focusNextPrevChild(bool next) {
    // Its one link is already marked: Tab and Shift+Tab leave the label.
    return QWidget::focusNextPrevChild(next);
}

void LinkLabel::showLink() {
    const QString html =
        QStringLiteral("<a href=\"%1\" style=\"color: %2\">%3</a>")
            .arg(url_.toString(QUrl::FullyEncoded).toHtmlEscaped(),
                 systemColor(SystemColor::accent, palette()).name(), text_.toHtmlEscaped());
    if (html != text())
        setText(html);
}

} // namespace tavrin
