#pragma once

#include "views/shared/ToneLabel.h"

namespace tavrin {

// The heading above a card or group: its text in upper case, small, bold, spaced out and in
// the secondary colour. Callers may pass the text in any case.
class SectionLabel : public ToneLabel {
    Q_OBJECT
public:
    explicit SectionLabel(const QString& text, QWidget* parent = nullptr);
};

} // namespace tavrin
