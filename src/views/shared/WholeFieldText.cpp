#include "views/shared/WholeFieldText.h"

#include "views/shared/LaidOutText.h"

namespace tavrin {

std::optional<QString> WholeFieldText::show(const QString& value, const QString& shown) {
    // The value the user's own edit made: shown again only when the rest now fits.
    const QStringView whole(value);
    if (whole.size() == shown.size() + unseen_.size() && whole.startsWith(shown) &&
        whole.endsWith(unseen_) && (unseen_.isEmpty() || whole.size() > kLongestLaidOutText))
        return std::nullopt;
    QString start = laidOutText(value);
    unseen_ = value.mid(start.size());
    if (start == shown)
        return std::nullopt;
    return start;
}

} // namespace tavrin
