#pragma once

#include <QString>

#include <optional>

namespace tavrin {

// An editable field's value as its text widget holds it. The widget shows at most the start
// of a long value (laidOutText); the whole value is kept here, and saved unchanged, while the
// user leaves the field alone. Once the user edits it, the field's value is what it shows.
class WholeFieldText {
public:
    // The text the widget should show for `value`, given what it shows now; nothing when it
    // shows that already.
    std::optional<QString> show(const QString& value, const QString& shown);

    // The field's value, given what the widget shows.
    QString value(const QString& shown) const { return whole_.value_or(shown); }

    // The user changed the shown text: from now on it is the whole value.
    void edited() { whole_.reset(); }

private:
    // Set only while the widget shows a cut start of it.
    std::optional<QString> whole_;
};

} // namespace tavrin
