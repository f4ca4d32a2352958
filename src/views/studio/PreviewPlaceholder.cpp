#include "views/studio/PreviewPlaceholder.h"

#include "views/shared/ActivitySpinner.h"
#include "views/shared/LaidOutText.h"
#include "views/shared/Spacing.h"
#include "views/shared/SymbolImage.h"
#include "views/shared/ToneLabel.h"
#include "views/shared/TypeScale.h"

#include <QVBoxLayout>

namespace tavrin {

namespace {

struct Look {
    const char* symbol; // none: the spinner
    double symbolPoints;
    SystemColor symbolColor;
    const char* text; // none: the error text
    double textPoints;
    QFont::Weight weight;
    SystemColor textColor;
};

Look lookOf(PreviewPlaceholder::State state) {
    using State = PreviewPlaceholder::State;
    switch (state) {
    case State::failed:
        return {"exclamationmark.triangle", 22,
                SystemColor::orange,        nullptr,
                TypeScale::detail,          QFont::Normal,
                SystemColor::primary};
    case State::preparing:
        return {nullptr,
                0,
                SystemColor::secondary,
                QT_TRANSLATE_NOOP("PreviewPlaceholder", "Preparing preview"),
                TypeScale::detail,
                QFont::Normal,
                SystemColor::secondary};
    case State::noCuts:
        return {"scissors",
                22,
                SystemColor::secondary,
                QT_TRANSLATE_NOOP("PreviewPlaceholder",
                                  "Add a clip to the timeline, or choose Create Video."),
                TypeScale::detail,
                QFont::Normal,
                SystemColor::primary};
    case State::noClips:
        return {"video.badge.plus",
                26,
                SystemColor::secondary,
                QT_TRANSLATE_NOOP("PreviewPlaceholder", "Import a video to begin"),
                TypeScale::body,
                QFont::Medium,
                SystemColor::primary};
    }
    return {};
}

} // namespace

PreviewPlaceholder::PreviewPlaceholder(QWidget* parent)
    : QWidget(parent), layout_(new QVBoxLayout(this)) {
    // White on the black canvas whatever the window's palette: primary is white, secondary
    // its fainter level, and the fixed hues take their shade for dark backgrounds.
    QPalette onBlack = palette();
    onBlack.setColor(QPalette::Window, Qt::black);
    onBlack.setColor(QPalette::WindowText, Qt::white);
    setPalette(onBlack);
    layout_->setContentsMargins(Spacing::section, Spacing::section, Spacing::section,
                                Spacing::section);
    rebuild({});
}

void PreviewPlaceholder::setState(State state, const QString& error) {
    if (state == state_ && error == error_ && content_)
        return;
    state_ = state;
    error_ = error;
    rebuild(error);
}

QString PreviewPlaceholder::text() const {
    return text_ ? text_->text() : QString();
}

void PreviewPlaceholder::rebuild(const QString& error) {
    delete content_;
    const Look look = lookOf(state_);
    content_ = new QWidget;
    auto* stack = new QVBoxLayout(content_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(Spacing::regular);
    symbol_ = look.symbol ? QString::fromLatin1(look.symbol) : QString();
    if (look.symbol)
        stack->addWidget(new SymbolImage(symbol_, look.symbolPoints, look.symbolColor), 0,
                         Qt::AlignHCenter);
    else
        stack->addWidget(new ActivitySpinner(look.symbolColor), 0, Qt::AlignHCenter);
    // An error may name a clip: the start of a name too long to lay out, breakable.
    text_ = new ToneLabel(look.text ? tr(look.text) : wrappableText(error), look.textPoints,
                          look.weight, look.textColor);
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignHCenter);
    stack->addWidget(text_);
    layout_->addWidget(content_, 0, Qt::AlignVCenter);
}

} // namespace tavrin
