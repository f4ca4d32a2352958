#include "views/shared/WholeFieldText.h"

#include "views/shared/LaidOutText.h"

#include <algorithm>

namespace tavrin {

std::optional<QString> WholeFieldText::show(const QString& value, const QString& shown) {
    // The value the user's own edit made: shown again only when the start has grown too long
    // to lay out, or the rest now fits.
    const QStringView whole(value);
    const bool editedHere = whole.size() == shown.size() + unseen_.size() &&
                            whole.startsWith(shown) && whole.endsWith(unseen_);
    const bool cutRight = shown.size() <= kLongestEditedText &&
                          (unseen_.isEmpty() || whole.size() > kLongestLaidOutText);
    if (editedHere && cutRight)
        return std::nullopt;
    QString start = laidOutText(value);
    unseen_ = value.mid(start.size());
    if (start == shown)
        return std::nullopt;
    return start;
}

std::optional<int> WholeFieldText::keptCursor(const QString& before, const QString& next,
                                              int cursor) {
    const qsizetype kept = std::min<qsizetype>(cursor, next.size());
    if (before.isEmpty() || QStringView(before).left(kept) != QStringView(next).left(kept))
        return std::nullopt;
    return int(kept);
}

} // namespace tavrin
