#include "views/shared/WholeFieldText.h"

#include "views/shared/LaidOutText.h"

namespace tavrin {

std::optional<QString> WholeFieldText::show(const QString& value, const QString& shown) {
    QString start = laidOutText(value);
    whole_.reset();
    if (start.size() < value.size())
        whole_ = value;
    if (start == shown)
        return std::nullopt;
    return start;
}

} // namespace tavrin
