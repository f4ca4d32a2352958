#include "views/shared/WholeFieldText.h"

#include "views/shared/LaidOutText.h"

#include <algorithm>

namespace tavrin {

std::optional<QString> WholeFieldText::show(const QString& value, const QString& shown) {
    // The value the user's own edit made: shown again only when the start has grown too long
    // to edit, or the rest now fits.
    const QStringView rest = unseen();
    const bool editedHere = value.size() == shown.size() + rest.size() &&
                            QStringView(value).startsWith(shown) &&
                            QStringView(value).endsWith(rest);
    const bool cutRight = shown.size() <= kLongestEditedText &&
                          (rest.isEmpty() || value.size() > kLongestLaidOutText);
    if (editedHere && cutRight) {
        whole_ = value;
        restStart_ = shown.size();
        return std::nullopt;
    }
    QString start = laidOutText(value);
    whole_ = value;
    restStart_ = start.size();
    if (start == shown)
        return std::nullopt;
    return start;
}

QString WholeFieldText::value(const QString& shown) const {
    QString value = shown;
    value.append(unseen());
    return value;
}

std::optional<int> WholeFieldText::keptCursor(const QString& before, const QString& next,
                                              int cursor) {
    const qsizetype kept = std::min<qsizetype>(cursor, next.size());
    if (before.isEmpty() || QStringView(before).left(kept) != QStringView(next).left(kept))
        return std::nullopt;
    return int(kept);
}

} // namespace tavrin
