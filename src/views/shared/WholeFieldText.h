#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace tavrin {

// An editable field's value as its text widget holds it. The widget shows at most the start
// of a long value (laidOutText); the rest, unseen, is kept here and follows whatever the
// widget shows, so an edit of the start never drops it. An edit that makes the start too long
// to edit (kLongestEditedText: a very long paste) moves its end to the rest; one that leaves
// room for the rest brings it into view: a field the user emptied never holds text they
// cannot see.
class WholeFieldText {
public:
    // The text the widget should show for `value`, given what it shows now; nothing when it
    // shows that already, or shows the start of `value` as the user edited it.
    std::optional<QString> show(const QString& value, const QString& shown);

    // The field's value, given what the widget shows: that, then the unseen rest.
    QString value(const QString& shown) const;

    // Where the cursor goes once the widget shows `next` in place of `before`, having been
    // at `cursor`: where it was (at most at the end) while the text before it stays, as when
    // the rest comes into view or part of the start goes out of it; nothing for another text.
    static std::optional<int> keptCursor(const QString& before, const QString& next, int cursor);

private:
    // What follows the start the widget shows; empty when it shows all.
    QStringView unseen() const { return QStringView(whole_).mid(restStart_); }

    // The field's value as last shown or edited, shared with the document rather than copied:
    // a field may be as long as the document.
    QString whole_;
    qsizetype restStart_ = 0;
};

} // namespace tavrin
