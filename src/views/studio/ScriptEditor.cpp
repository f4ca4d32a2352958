#include "views/studio/ScriptEditor.h"

#include "views/shared/CornerRadius.h"
#include "views/shared/Opacity.h"
#include "views/shared/ShowWholeFieldText.h"
#include "views/shared/Spacing.h"
#include "views/shared/SystemColor.h"
#include "views/shared/SystemFont.h"
#include "views/shared/TypeScale.h"

#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace tavrin {

ScriptEditor::ScriptEditor(QWidget* parent) : QWidget(parent), editor_(new QPlainTextEdit) {
    editor_->setFont(systemFont(TypeScale::body));
    editor_->setFrameShape(QFrame::NoFrame);
    // The editor's own background is hidden; this widget paints the rounded one.
    QPalette clear = editor_->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    editor_->setPalette(clear);
    editor_->setAccessibleName(QStringLiteral("Narration script"));
    // A script has no use for tab characters; Tab goes on to the voice choices.
    editor_->setTabChangesFocus(true);
    setMinimumHeight(kMinimumHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(Spacing::snug, Spacing::snug, Spacing::snug, Spacing::snug);
    layout->addWidget(editor_);

    connect(editor_, &QPlainTextEdit::textChanged, this, [this] {
        if (settingText_)
            return;
        emit textEdited(text());
    });
}

QString ScriptEditor::text() const {
    return whole_.value(editor_->toPlainText());
}

void ScriptEditor::setText(const QString& text) {
    settingText_ = true;
    showWholeFieldText(*editor_, whole_, text);
    settingText_ = false;
}

QSize ScriptEditor::sizeHint() const {
    return {QWidget::sizeHint().width(), kMinimumHeight};
}

void ScriptEditor::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), CornerRadius::textArea, CornerRadius::textArea);
    painter.fillPath(shape, withOpacity(palette().color(QPalette::Base), Opacity::cardFill));
}

} // namespace tavrin
