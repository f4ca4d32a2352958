#include "views/studio/CaptionEditor.h"

#include "views/shared/CornerRadius.h"
#include "views/shared/HiddenTitle.h"
#include "views/shared/Opacity.h"
#include "views/shared/PickerOptions.h"
#include "views/shared/Spacing.h"
#include "views/shared/SymbolLabel.h"
#include "views/shared/SystemColor.h"
#include "views/shared/SystemFont.h"
#include "views/shared/ToneLabel.h"
#include "views/shared/TypeScale.h"
#include "views/studio/CaptionTimeField.h"
#include "views/studio/GrowingTextField.h"
#include "views/studio/SymbolButton.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QVBoxLayout>

namespace tavrin {

namespace {
constexpr int kTimeLabelSpacing = 3;
constexpr int kPositionWidth = 84;
constexpr int kMinimumTextLines = 1;
constexpr int kMaximumTextLines = 3;
constexpr double kSymbolPoints = 12;

QString kindWord(CaptionKind kind) {
    return kind == CaptionKind::subtitle ? QStringLiteral("Spoken") : QStringLiteral("Text");
}

QString kindSymbol(CaptionKind kind) {
    return kind == CaptionKind::subtitle ? QStringLiteral("captions.bubble")
                                         : QStringLiteral("textformat");
}

SymbolButton* makeSymbolButton(const QString& symbol, const QString& help,
                               const QString& accessibleName) {
    auto* button = new SymbolButton(symbol, SystemColor::secondary, kSymbolPoints);
    button->setToolTip(help);
    button->setAccessibleName(accessibleName);
    return button;
}

QWidget* makeTimeField(const QString& label, CaptionTimeField* field) {
    auto* pair = new QWidget;
    auto* row = new QHBoxLayout(pair);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kTimeLabelSpacing);
    row->addWidget(new ToneLabel(label, TypeScale::detail, QFont::Normal, SystemColor::secondary));
    row->addWidget(field);
    return pair;
}
} // namespace

CaptionEditor::CaptionEditor(QWidget* parent)
    : QWidget(parent),
      text_(new GrowingTextField(QStringLiteral("Text"), kMinimumTextLines, kMaximumTextLines)),
      from_(new CaptionTimeField(QStringLiteral("From"))),
      to_(new CaptionTimeField(QStringLiteral("To"))), position_(new QComboBox) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(Spacing::regular, Spacing::regular, Spacing::regular,
                              Spacing::regular);
    stack->setSpacing(Spacing::compact);
    stack->addWidget(makeHeader());

    text_->setFont(systemFont(TypeScale::body));
    text_->setAccessibleName(QStringLiteral("Text"));
    text_->installEventFilter(this);
    stack->addWidget(text_);
    stack->addWidget(makeTimesRow());

    connectControls();
}

QWidget* CaptionEditor::makeHeader() {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    kind_ = new SymbolLabel(kindSymbol(caption_.kind), kindWord(caption_.kind), TypeScale::label,
                            QFont::Medium, SystemColor::secondary);
    row->addWidget(kind_);
    row->addStretch(1);
    seek_ = makeSymbolButton(QStringLiteral("eye"), QStringLiteral("Show in preview"),
                             QStringLiteral("Show in preview"));
    row->addWidget(seek_);
    delete_ = makeSymbolButton(QStringLiteral("trash"), QStringLiteral("Delete"),
                               QStringLiteral("Delete text"));
    row->addWidget(delete_);
    return header;
}

QWidget* CaptionEditor::makeTimesRow() {
    auto* times = new QWidget;
    auto* row = new QHBoxLayout(times);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Spacing::compact);
    row->addWidget(makeTimeField(QStringLiteral("From"), from_));
    row->addWidget(makeTimeField(QStringLiteral("To"), to_));
    position_->setFont(systemFont(TypeScale::detail));
    position_->setFixedWidth(kPositionWidth);
    position_->setAccessibleName(QStringLiteral("Text position"));
    addTaggedChoice(*position_, QStringLiteral("Auto"), QString());
    enumPickerOptions<CaptionPosition>(*position_);
    row->addWidget(position_);
    positionTitle_ = addHiddenTitle(*position_, position_->accessibleName());
    row->addStretch(1);
    return times;
}

void CaptionEditor::connectControls() {
    connect(seek_, &SymbolButton::clicked, this, &CaptionEditor::seekRequested);
    connect(delete_, &SymbolButton::clicked, this, &CaptionEditor::deleteRequested);
    connect(text_, &GrowingTextField::textEdited, this, [this](const QString& text) {
        edit([&text](CaptionSegment& caption) { caption.text = text; });
    });
    connect(from_, &CaptionTimeField::committed, this,
            [this](double start) { edit([start](CaptionSegment& c) { c.start = start; }); });
    connect(to_, &CaptionTimeField::committed, this,
            [this](double end) { edit([end](CaptionSegment& c) { c.end = end; }); });
    connect(position_, &QComboBox::activated, this, [this](int index) {
        const std::optional<CaptionPosition> position =
            captionPositionFromRaw(position_->itemData(index).toString());
        edit([position](CaptionSegment& c) { c.position = position; });
    });
}

void CaptionEditor::setCaption(const CaptionSegment& caption, double duration) {
    caption_ = caption;
    duration_ = duration;
    kind_->setText(kindWord(caption.kind));
    kind_->setSymbol(kindSymbol(caption.kind));
    text_->setText(caption.text);
    const double latestStart = caption.end - kMinimumLength;
    from_->setValue(caption.start, 0, latestStart > 0 ? latestStart : 0);
    const double earliestEnd = caption.start + kMinimumLength;
    to_->setValue(caption.end, earliestEnd, std::max(duration, earliestEnd));
    position_->setVisible(caption.kind == CaptionKind::overlay);
    {
        const QSignalBlocker quiet(position_);
        selectPickerTag(*position_, caption.position ? rawValue(*caption.position) : QString());
    }
}

void CaptionEditor::setNumber(int number) {
    // Every editor has the same controls: each name says which caption it belongs to.
    const QString context = QStringLiteral(", caption ") + QString::number(number);
    seek_->setAccessibleName(QStringLiteral("Show in preview") + context);
    delete_->setAccessibleName(QStringLiteral("Delete text") + context);
    text_->setAccessibleName(QStringLiteral("Text") + context);
    from_->setAccessibleName(QStringLiteral("From time in seconds") + context);
    to_->setAccessibleName(QStringLiteral("To time in seconds") + context);
    position_->setAccessibleName(QStringLiteral("Text position") + context);
    positionTitle_->setText(position_->accessibleName());
}

void CaptionEditor::edit(const std::function<void(CaptionSegment&)>& change) {
    CaptionSegment edited = caption_;
    change(edited);
    emit captionEdited(edited);
}

void CaptionEditor::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = systemColor(SystemColor::primary, palette());
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), CornerRadius::editorCard,
                         CornerRadius::editorCard);
    painter.fillPath(shape, withOpacity(primary, Opacity::editorCardFill));
    painter.setPen(QPen(withOpacity(primary, Opacity::cardOutline), 1));
    painter.drawPath(shape);
}

bool CaptionEditor::eventFilter(QObject* watched, QEvent* event) {
    // Like a one-line field, Return ends the edit instead of starting a new line.
    if (watched == text_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            text_->clearFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tavrin
