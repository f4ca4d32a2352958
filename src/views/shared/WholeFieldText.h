#pragma once

#include <QString>

#include <optional>

namespace tavrin {

// An editable field's value as its text widget holds it. The widget shows at most the start
// of a long value (laidOutText); the rest, unseen, is kept here and follows whatever the
// widget shows, so an edit of the start never drops it. Once an edit leaves room for the rest,
// the widget shows it: a field the user emptied never holds text they cannot see.
class WholeFieldText {
public:
    // The text the widget should show for `value`, given what it shows now; nothing when it
    // shows that already, or shows the start of `value` as the user edited it.
    std::optional<QString> show(const QString& value, const QString& shown);

    // The field's value, given what the widget shows: that, then the unseen rest.
    QString value(const QString& shown) const { return shown + unseen_; }

private:
    // What follows the start the widget was given; empty when it was given all.
    QString unseen_;
};

} // namespace tavrin
