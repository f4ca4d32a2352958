#pragma once

#include "model/FootageAnalysis.h"

#include <QWidget>

namespace tavrin {

class SymbolLabel;
class ToneLabel;

// The project's footage analysis in the Video Concept card: its summary, what it was based
// on, what it could not tell and what is worth recording.
class AnalysisSummary : public QWidget {
    Q_OBJECT
public:
    explicit AnalysisSummary(FootageAnalysis analysis, QWidget* parent = nullptr);

    const FootageAnalysis& analysis() const { return analysis_; }

    QString basisText() const;
    // The uncertainty and missing-footage lines, in order.
    QList<SymbolLabel*> noteLines() const { return notes_; }

private:
    FootageAnalysis analysis_;
    ToneLabel* basis_;
    QList<SymbolLabel*> notes_;
};

} // namespace tavrin
