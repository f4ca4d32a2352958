#include "views/studio/GrowingTextField.h"

#include "views/shared/ShowWholeFieldText.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {
// Wide enough for a placeholder; the layout stretches the field to its column.
constexpr int kPreferredWidth = 160;
} // namespace

GrowingTextField::GrowingTextField(const QString& placeholder, int minimumLines, int maximumLines,
                                   QWidget* parent)
    : QTextEdit(parent), minimumLines_(minimumLines), maximumLines_(maximumLines) {
    setAcceptRichText(false);
    setPlaceholderText(placeholder);
    setTabChangesFocus(true);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &GrowingTextField::fitHeight);
    connect(this, &QTextEdit::textChanged, this, [this] {
        if (settingText_)
            return;
        emit textEdited(text());
    });
    fitHeight();
}

void GrowingTextField::setText(const QString& text) {
    settingText_ = true;
    showWholeFieldText(*this, whole_, text);
    settingText_ = false;
}

int GrowingTextField::visibleLines() const {
    const double lineHeight = fontMetrics().lineSpacing();
    const double textHeight = document()->size().height() - 2 * document()->documentMargin();
    const int lines = int(std::ceil(textHeight / lineHeight - 0.01));
    return std::clamp(lines, minimumLines_, maximumLines_);
}

int GrowingTextField::heightForLines(int lines) const {
    const double textHeight = lines * fontMetrics().lineSpacing();
    return int(std::ceil(textHeight + 2 * document()->documentMargin())) + 2 * frameWidth();
}

QSize GrowingTextField::sizeHint() const {
    return {kPreferredWidth, heightForLines(visibleLines())};
}

QSize GrowingTextField::minimumSizeHint() const {
    return {0, heightForLines(minimumLines_)};
}

void GrowingTextField::fitHeight() {
    const int height = heightForLines(visibleLines());
    if (height != this->height())
        setFixedHeight(height);
}

void GrowingTextField::resizeEvent(QResizeEvent* event) {
    QTextEdit::resizeEvent(event);
    fitHeight();
}

void GrowingTextField::changeEvent(QEvent* event) {
    QTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitHeight();
}

} // namespace tavrin
