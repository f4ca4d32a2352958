#include "views/studio/AnalysisSummary.h"

#include "views/shared/LaidOutText.h"
#include "views/shared/Spacing.h"
#include "views/shared/SymbolLabel.h"
#include "views/shared/ToneLabel.h"
#include "views/shared/TypeScale.h"

#include <QVBoxLayout>

namespace tavrin {

AnalysisSummary::AnalysisSummary(FootageAnalysis analysis, QWidget* parent)
    : QWidget(parent), analysis_(std::move(analysis)),
      basis_(new ToneLabel(
          QStringLiteral("Based on %1 sampled frames · ").arg(qint64(analysis_.frameCount)) +
              wrappableText(analysis_.model),
          TypeScale::note, QFont::Normal, SystemColor::secondary)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Spacing::snug);

    // The labels show the start of a text too long to lay out, breakable where it has no spaces.
    auto* summary = new ToneLabel(wrappableText(analysis_.summary), TypeScale::detail,
                                  QFont::Normal, SystemColor::primary);
    summary->setWordWrap(true);
    column->addWidget(summary);
    basis_->setWordWrap(true);
    column->addWidget(basis_);

    const auto addNote = [&](const QString& symbol, const QString& text) {
        auto* note = new SymbolLabel(symbol, wrappableText(text), TypeScale::note, QFont::Normal,
                                     SystemColor::secondary);
        note->setWordWrap(true);
        column->addWidget(note);
        notes_.append(note);
    };
    for (const QString& uncertainty : analysis_.uncertainties)
        addNote(QStringLiteral("questionmark.circle"), uncertainty);
    for (const QString& shot : analysis_.missingFootage)
        addNote(QStringLiteral("video.badge.plus"), QStringLiteral("Worth recording: ") + shot);
}

QString AnalysisSummary::basisText() const {
    return basis_->text();
}

} // namespace tavrin
