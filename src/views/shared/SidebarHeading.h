#pragma once

#include "views/shared/ToneLabel.h"

namespace tavrin {

// A small group heading between sidebar rows. Its text is shown as given; callers pass
// upper-case words.
class SidebarHeading : public ToneLabel {
    Q_OBJECT
public:
    explicit SidebarHeading(const QString& text, QWidget* parent = nullptr);
};

} // namespace tavrin
