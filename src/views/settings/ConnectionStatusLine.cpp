#include "views/settings/ConnectionStatusLine.h"

#include "views/shared/Spacing.h"
#include "views/shared/SymbolImage.h"
#include "views/shared/ToneLabel.h"
#include "views/shared/TypeScale.h"

#include <QHBoxLayout>
#include <QProgressBar>

namespace tavrin {
namespace {

constexpr QSize kSpinnerSize(40, 8);

struct StatusLook {
    QString symbol;
    SystemColor color;
    QString text;
};

StatusLook lookOf(const ConnectionState& state) {
    using Kind = ConnectionState::Kind;
    switch (state.kind) {
    case Kind::failed:
        return {QStringLiteral("xmark.octagon.fill"), SystemColor::red, state.message};
    case Kind::reading:
        return {QString(), SystemColor::secondary, QStringLiteral("Reading the keyring…")};
    case Kind::noKey:
        return {QStringLiteral("minus.circle"), SystemColor::secondary,
                QStringLiteral("No API key saved")};
    case Kind::saved:
        return {QStringLiteral("key"), SystemColor::secondary,
                QStringLiteral("Key saved. Not tested yet.")};
    case Kind::testing:
        return {QString(), SystemColor::primary, QStringLiteral("Testing…")};
    case Kind::connected:
        return {QStringLiteral("checkmark.circle.fill"), SystemColor::green,
                QStringLiteral("Connected successfully")};
    }
    return {};
}

} // namespace

ConnectionStatusLine::ConnectionStatusLine(QWidget* parent)
    : QWidget(parent), icon_(new SymbolImage(QString(), TypeScale::body, SystemColor::secondary)),
      spinner_(new QProgressBar),
      text_(new ToneLabel(QString(), TypeScale::body, QFont::Normal, SystemColor::secondary)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Spacing::compact);
    spinner_->setRange(0, 0);
    spinner_->setTextVisible(false);
    spinner_->setFixedSize(kSpinnerSize);
    text_->setWordWrap(true);
    row->addWidget(icon_, 0, Qt::AlignTop);
    row->addWidget(spinner_, 0, Qt::AlignVCenter);
    row->addWidget(text_, 1);
    setState(ConnectionState());
}

void ConnectionStatusLine::setState(const ConnectionState& state) {
    const StatusLook look = lookOf(state);
    // Both wait for an answer: the provider's, or the keyring's.
    const bool waiting = state.kind == ConnectionState::Kind::testing ||
                         state.kind == ConnectionState::Kind::reading;
    icon_->setSymbol(look.symbol);
    icon_->setColor(look.color);
    icon_->setVisible(!waiting);
    spinner_->setVisible(waiting);
    // A busy indicator is read as a progress bar: named for what it waits on.
    spinner_->setAccessibleName(waiting ? look.text : QString());
    text_->setText(look.text);
    text_->setColor(look.color);
}

QString ConnectionStatusLine::text() const {
    return text_->text();
}

QString ConnectionStatusLine::symbol() const {
    return icon_->isVisibleTo(this) ? icon_->symbol() : QString();
}

} // namespace tavrin
